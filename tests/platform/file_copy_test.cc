#include "platform/file_copy.h"

#include <gtest/gtest.h>

#ifndef _WIN32
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <chrono>
#include <fstream>
#include <future>
#include <thread>
#include <vector>

#include "platform/file_error.h"
#include "tests/testing/file_size_limit.h"
#include "tests/testing/scoped_temp_dir.h"

namespace pellucid {
namespace {

using testing::ScopedTempDir;

std::string ReadText(const std::filesystem::path& path) {
  std::ifstream in(path);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(FileCopyTest, CopiesUnderTheTargetNameAndNeverReplacesWhatIsThere) {
  ScopedTempDir dir;
  const auto source = dir.path() / "source";
  std::ofstream(source) << "movie bytes";
  EXPECT_EQ(CopyFileExclusive(source, dir.path() / "new.swf"), CopyOutcome::kCopied);
  EXPECT_EQ(ReadText(dir.path() / "new.swf"), "movie bytes");

  std::ofstream(dir.path() / "taken.swf") << "mine";
  EXPECT_EQ(CopyFileExclusive(source, dir.path() / "taken.swf"), CopyOutcome::kTargetExists);
  EXPECT_EQ(ReadText(dir.path() / "taken.swf"), "mine");
#ifndef _WIN32  // a dangling symbolic link (mingw's libstdc++ cannot make one)
  ASSERT_EQ(::symlink("nowhere", (dir.path() / "link.swf").c_str()), 0);
  EXPECT_EQ(CopyFileExclusive(source, dir.path() / "link.swf"), CopyOutcome::kTargetExists);
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "nowhere"));
  EXPECT_EQ(dir.Entries(),
            (std::vector<std::string>{"link.swf", "new.swf", "source", "taken.swf"}));
#else
  EXPECT_EQ(dir.Entries(), (std::vector<std::string>{"new.swf", "source", "taken.swf"}));
#endif
}

// A copy that cannot even start in the target's folder names the target,
// not the hidden name the copy would have been written under first.
TEST(FileCopyTest, FolderThatRefusesTheCopyIsReportedWithTheTarget) {
  ScopedTempDir dir;
  const auto source = dir.path() / "source";
  std::ofstream(source) << "movie bytes";
  std::ofstream(dir.path() / "file") << "not a folder";
  for (const auto& target : {dir.path() / "missing" / "movie.swf", dir.path() / "file" / "m.swf"}) {
    try {
      CopyFileExclusive(source, target);
      ADD_FAILURE() << "copied into " << target;
    } catch (const FileError& error) {
      EXPECT_EQ(error.path(), target);
    }
  }
}

TEST(FileCopyTest, CopyThatFailsHalfWayLeavesNothingInTheTargetFolder) {
  PELLUCID_NEEDS_FILE_SIZE_LIMIT();
  ScopedTempDir dir;
  const auto source = dir.path() / "source";
  std::ofstream(source) << std::string(128 * 1024, 'x');
  const auto out = dir.path() / "out";
  std::filesystem::create_directory(out);
  {
    testing::ScopedFileSizeLimit limit(64 * 1024);  // the copy's writes fail part-way
    EXPECT_THROW(CopyFileExclusive(source, out / "movie.swf"), FileError);
  }
  EXPECT_TRUE(std::filesystem::is_empty(out));
}

// POSIX only: FIFOs and fork(2).
#ifndef _WIN32

// A FIFO to copy from, which lets a test hold the copy half-way, and an
// empty folder to copy into.
struct HeldCopyFolders {
  std::filesystem::path source, out;
};

HeldCopyFolders MakeHeldCopyFolders(const ScopedTempDir& dir) {
  HeldCopyFolders folders{dir.path() / "source.fifo", dir.path() / "out"};
  std::filesystem::create_directory(folders.out);
  EXPECT_EQ(::mkfifo(folders.source.c_str(), 0600), 0);
  return folders;
}

// A copy killed half-way (no clean-up can run) must not leave a partial
// file under the target's name, where later runs would take it for a movie.
TEST(FileCopyTest, KilledCopyNeverLeavesAPartialTarget) {
  ScopedTempDir dir;
  const HeldCopyFolders folders = MakeHeldCopyFolders(dir);
  const std::filesystem::path &source = folders.source, &out = folders.out;
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    CopyFileExclusive(source, out / "movie.swf");
    ::_exit(0);
  }
  const int writer = ::open(source.c_str(), O_WRONLY);
  ASSERT_GE(writer, 0);
  const std::vector<char> half(64 * 1024, 'x');
  ASSERT_EQ(::write(writer, half.data(), half.size()), static_cast<ssize_t>(half.size()));
  // Wait until the copy has written something somewhere in the folder.
  bool written = false;
  for (int i = 0; i < 5000 && !written; ++i) {
    for (const auto& entry : std::filesystem::directory_iterator(out))
      written = written || entry.file_size() > 0;
    if (!written) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ::kill(child, SIGKILL);
  ::waitpid(child, nullptr, 0);
  ::close(writer);
  EXPECT_TRUE(written);
  EXPECT_FALSE(std::filesystem::exists(out / "movie.swf"));
}

// Whoever creates the target while the copy runs keeps it: the finished
// copy neither replaces it nor stays beside it as a partial file.
TEST(FileCopyTest, TargetThatAppearsDuringTheCopyIsKeptAndThePartialCopyRemoved) {
  ScopedTempDir dir;
  const HeldCopyFolders folders = MakeHeldCopyFolders(dir);
  const std::filesystem::path &source = folders.source, &out = folders.out;
  auto copy =
      std::async(std::launch::async, [&] { return CopyFileExclusive(source, out / "movie.swf"); });
  const int writer = ::open(source.c_str(), O_WRONLY);
  ASSERT_GE(writer, 0);
  const std::vector<char> half(4096, 'x');
  ASSERT_EQ(::write(writer, half.data(), half.size()), static_cast<ssize_t>(half.size()));
  // The partial copy exists once the copy has checked the target's name.
  for (int i = 0; i < 60000 && std::filesystem::is_empty(out); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  EXPECT_FALSE(std::filesystem::is_empty(out)) << "the copy never started writing";
  std::ofstream(out / "movie.swf") << "mine";
  EXPECT_EQ(::write(writer, half.data(), half.size()), static_cast<ssize_t>(half.size()));
  ::close(writer);  // the copy reaches the end of its source
  EXPECT_EQ(copy.get(), CopyOutcome::kTargetExists);
  EXPECT_EQ(ReadText(out / "movie.swf"), "mine");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(out), {}), 1);
}
#endif  // !_WIN32

}  // namespace
}  // namespace pellucid
