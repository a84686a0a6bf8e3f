#include "platform/temp_files.h"

#include <gtest/gtest.h>

#ifndef _WIN32
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <cerrno>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "platform/file_error.h"
#include "platform/last_error.h"
#include "tests/testing/input_path.h"
#include "tests/testing/scoped_temp_dir.h"

namespace pellucid {
namespace {

using testing::ScopedTempDir;

#ifdef _WIN32
constexpr int kTooManyOpenFiles = 4;  // ERROR_TOO_MANY_OPEN_FILES
#else
constexpr int kTooManyOpenFiles = EMFILE;
#endif

TEST(TempFilesTest, ChoosesFirstFreeNumber) {
  ScopedTempDir dir;
  EXPECT_EQ(MakeTempFileName("~tmp", "swf"), dir.path() / "~tmp0.swf");
  std::ofstream(dir.path() / "~tmp0.swf") << "x";
  EXPECT_EQ(MakeTempFileName("~tmp", "swf"), dir.path() / "~tmp1.swf");
  EXPECT_EQ(MakeTempFileName("", ""), dir.path() / "~0.tmp");
}

TEST(TempFilesTest, CreationSkipsTakenNamesAndReusesFreedOnes) {
  ScopedTempDir dir;
  std::ofstream(dir.path() / "~tmp0.swf") << "left over";
  auto first = CreateTempFile("~tmp", "swf");
  auto second = CreateTempFile("~tmp", "swf");
  EXPECT_EQ(first.path, dir.path() / "~tmp1.swf");
  EXPECT_EQ(second.path, dir.path() / "~tmp2.swf");
  first.file.reset();
  EXPECT_TRUE(RemoveTempFile(first.path));
  EXPECT_EQ(CreateTempFile("~tmp", "swf").path, dir.path() / "~tmp1.swf");
  // Released, so the next test starts from an empty register.
  for (const char* name : {"~tmp1.swf", "~tmp2.swf"})
    EXPECT_TRUE(RemoveTempFile(dir.path() / name));
}

// Freed numbers come back smallest first while other files still hold
// theirs; once every name is released the series starts at 0 again, even
// below a number that was skipped because someone else held it.
TEST(TempFilesTest, FreedNumbersReturnSmallestFirstAndAllReleasedRestartsAtZero) {
  ScopedTempDir dir;
  const auto name = [&](int number) {
    return dir.path() / ("~tmp" + std::to_string(number) + ".swf");
  };
  std::vector<std::filesystem::path> created;
  for (int i = 0; i < 5; ++i) created.push_back(CreateTempFile("~tmp", "swf").path);
  ASSERT_EQ(created.back(), name(4));
  for (const int number : {3, 1, 2}) EXPECT_TRUE(RemoveTempFile(name(number)));
  for (const int expected : {1, 2, 3, 5})
    EXPECT_EQ(CreateTempFile("~tmp", "swf").path, name(expected));

  for (const int number : {0, 1, 2, 3, 4, 5}) EXPECT_TRUE(RemoveTempFile(name(number)));
  std::ofstream(name(0)) << "someone else's";
  EXPECT_EQ(CreateTempFile("~tmp", "swf").path, name(1));
  std::filesystem::remove(name(0));  // its owner is done with it
  EXPECT_TRUE(RemoveTempFile(name(1)));
  EXPECT_EQ(CreateTempFile("~tmp", "swf").path, name(0));
  EXPECT_TRUE(RemoveTempFile(name(0)));
}

size_t open_calls = 0;
size_t open_budget = 0;
TempCreateFunction real_create = nullptr;

int CountingCreate(const std::filesystem::path& path) {
  // Past the budget every creation fails, so a search that costs more than
  // linear time fails at once instead of running for minutes.
  if (++open_calls > open_budget) {
    SetLastErrorNumber(kTooManyOpenFiles);
    return -1;
  }
  return real_create(path);
}

// Counts the creation attempts of temporary files while it lives.
class OpenCounter {
 public:
  explicit OpenCounter(size_t budget) : previous_(SetTempFileCreateForTesting(&CountingCreate)) {
    real_create = previous_;
    open_calls = 0;
    open_budget = budget;
  }
  ~OpenCounter() { SetTempFileCreateForTesting(previous_); }
  size_t calls() const { return open_calls; }

 private:
  TempCreateFunction previous_;
};

TEST(TempFilesTest, ManyFilesCostCreationAttemptsLinearInTheirCount) {
  ScopedTempDir dir;
  std::ofstream(dir.path() / "~tmp0.swf") << "left over";
  std::ofstream(dir.path() / "~tmp3.swf") << "left over";
  constexpr size_t kFiles = 3000;
  std::vector<std::filesystem::path> created;
  {
    // One attempt per file, plus one for each of the two taken names.
    OpenCounter counter(kFiles + 2);
    for (size_t i = 0; i < kFiles; ++i) {
      auto file = CreateTempFile("~tmp", "swf");
      created.push_back(file.path);
    }
    EXPECT_EQ(counter.calls(), kFiles + 2);
  }
  EXPECT_EQ(created.front(), dir.path() / "~tmp1.swf");
  EXPECT_EQ(created.back(), dir.path() / ("~tmp" + std::to_string(kFiles + 1) + ".swf"));
  // Once every file is removed, the series starts from 0 again.
  for (const auto& path : created) EXPECT_TRUE(RemoveTempFile(path));
  EXPECT_EQ(CreateTempFile("~tmp", "swf").path, dir.path() / "~tmp1.swf");
  RemoveTempFile(dir.path() / "~tmp1.swf");
}

// POSIX only: fork(2), symbolic links and TMPDIR. The Windows counterparts
// are in windows_paths_test.cc.
#ifndef _WIN32

// Creates `count` temporary files and writes their names to `report`.
void CreateFilesInChild(size_t count, const std::filesystem::path& report) {
  std::ofstream out(report);
  for (size_t i = 0; i < count; ++i) {
    auto file = CreateTempFile("~tmp", "swf");
    std::fputs(report.c_str(), file.file.get());  // each file says who made it
    out << file.path.filename().string() << "\n";
  }
}

TEST(TempFilesTest, TwoProcessesInOneFolderNeverShareAName) {
  const auto reports = testing::UniqueInputPath("reports");  // before TMPDIR moves
  std::filesystem::create_directories(reports);
  ScopedTempDir dir;
  constexpr size_t kFiles = 400;
  std::vector<pid_t> children;
  for (int child = 0; child < 2; ++child) {
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      CreateFilesInChild(kFiles, reports / std::to_string(child));
      ::_exit(0);
    }
    children.push_back(pid);
  }
  for (const pid_t pid : children) {
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  std::set<std::string> names;
  for (int child = 0; child < 2; ++child) {
    std::ifstream in(reports / std::to_string(child));
    for (std::string name; std::getline(in, name);) {
      EXPECT_TRUE(names.insert(name).second) << name << " handed out twice";
      std::ifstream file(dir.path() / name);
      std::string writer;
      std::getline(file, writer);
      EXPECT_EQ(writer, (reports / std::to_string(child)).string()) << name;
      std::filesystem::remove(dir.path() / name);
    }
  }
  EXPECT_EQ(names.size(), 2 * kFiles);
  EXPECT_TRUE(dir.Entries().empty());
  std::filesystem::remove_all(reports);
}

TEST(TempFilesTest, NeverFollowsADanglingSymbolicLink) {
  ScopedTempDir dir;
  const auto target = dir.path() / "victim";
  ASSERT_EQ(::symlink(target.c_str(), (dir.path() / "~0.rar").c_str()), 0);
  auto created = CreateTempFile("~", "rar");
  EXPECT_EQ(created.path, dir.path() / "~1.rar");
  EXPECT_FALSE(std::filesystem::exists(target));
}

#endif  // !_WIN32

TEST(TempFilesTest, RemovingAMissingFileSucceeds) {
  ScopedTempDir dir;
  EXPECT_TRUE(RemoveTempFile(dir.path() / "~tmp9.swf"));
}

#ifndef _WIN32

TEST(TempFilesTest, UnusableTmpdirFallsBackToTmpNotToTheProgramsFolder) {
  if (!std::filesystem::is_directory("/tmp") || ::access("/tmp", W_OK | X_OK) != 0)
    GTEST_SKIP() << "/tmp is not a writable folder here";
  ScopedTempDir dir;
  const auto file = dir.path() / "a-file";
  std::ofstream(file) << "x";
  const std::string cases[] = {"", (dir.path() / "missing").string(), file.string()};
  for (const auto& tmpdir : cases) {
    ::setenv("TMPDIR", tmpdir.c_str(), 1);
    EXPECT_EQ(TemporaryFolder(), "/tmp") << "TMPDIR=" << tmpdir;
  }
  ::unsetenv("TMPDIR");
  EXPECT_EQ(TemporaryFolder(), "/tmp");
  ::setenv("TMPDIR", dir.path().c_str(), 1);
  EXPECT_EQ(TemporaryFolder(), dir.path());
  if (::geteuid() != 0) {  // root can write to any folder
    std::filesystem::permissions(
        dir.path(), std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    EXPECT_EQ(TemporaryFolder(), "/tmp");
    std::filesystem::permissions(dir.path(), std::filesystem::perms::owner_all);
  }
}
#endif  // !_WIN32

}  // namespace
}  // namespace pellucid
