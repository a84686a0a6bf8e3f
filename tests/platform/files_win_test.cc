// What only Windows hands the file functions: devices and named pipes,
// folder identities from volume serial numbers and file indexes, reparse
// points, and the console's control events and UTF-16 output.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <io.h>
#include <windows.h>

#include <cstdio>
#include <iostream>
#include <memory>
#include <set>
#include <string>
#include <thread>

#include "platform/console.h"
#include "platform/exit_cleanup.h"
#include "platform/file_status.h"
#include "platform/input_file.h"
#include "platform/log_file.h"
#include "platform/processor_count.h"
#include "platform/temp_files.h"
#include "platform/whole_file.h"
#include "platform/windows_path.h"
#include "tests/testing/scoped_temp_dir.h"
#include "tests/testing/this_process.h"

namespace pellucid {
namespace {

using testing::ScopedTempDir;

void Write(const std::filesystem::path& path, const std::string& bytes) {
  std::FILE* file = ::_wfopen(WindowsApiPath(path).c_str(), L"wb");
  ASSERT_NE(file, nullptr);
  std::fwrite(bytes.data(), 1, bytes.size(), file);
  std::fclose(file);
}

std::string Read(const std::filesystem::path& path) {
  std::FILE* file = ::_wfopen(WindowsApiPath(path).c_str(), L"rb");
  if (file == nullptr) return "<missing>";
  std::string bytes;
  char buffer[4096];
  for (size_t got; (got = std::fread(buffer, 1, sizeof buffer, file)) > 0;)
    bytes.append(buffer, got);
  std::fclose(file);
  return bytes;
}

WholeFileOptions Streams(bool read_streams, uint64_t limit = 1 << 20) {
  WholeFileOptions options;
  options.size_limit = limit;
  options.read_streams = read_streams;
  return options;
}

// A named pipe of this test whose server end writes `bytes` once a reader
// connects, then closes it.
class PipeWriter {
 public:
  explicit PipeWriter(std::string bytes) {
    static int count = 0;
    name_ = L"\\\\.\\pipe\\pellucid-test-" + std::to_wstring(testing::ThisProcessId()) + L"-" +
            std::to_wstring(++count);
    server_ = ::CreateNamedPipeW(name_.c_str(), PIPE_ACCESS_OUTBOUND, PIPE_TYPE_BYTE | PIPE_WAIT, 1,
                                 1 << 16, 1 << 16, 0, nullptr);
    writer_ = std::thread([this, bytes = std::move(bytes)] {
      if (!::ConnectNamedPipe(server_, nullptr) && ::GetLastError() != ERROR_PIPE_CONNECTED) return;
      for (size_t done = 0; done < bytes.size();) {
        DWORD wrote = 0;
        const DWORD piece = static_cast<DWORD>(std::min<size_t>(bytes.size() - done, 1 << 16));
        if (!::WriteFile(server_, bytes.data() + done, piece, &wrote, nullptr)) break;
        done += wrote;
      }
      ::CloseHandle(server_);  // what is unread stays readable, then the pipe ends
    });
  }
  ~PipeWriter() { writer_.join(); }
  bool created() const { return server_ != INVALID_HANDLE_VALUE; }
  std::filesystem::path path() const { return name_; }

 private:
  std::wstring name_;
  HANDLE server_ = INVALID_HANDLE_VALUE;
  std::thread writer_;
};

TEST(WholeFileWinTest, DevicesFoldersAndUnwantedPipesAreRefusedUnread) {
  ScopedTempDir dir;
  const std::string never_read(100, 'x');
  PipeWriter pipe(never_read);
  ASSERT_TRUE(pipe.created());
  const struct {
    std::filesystem::path path;
    FileType type;
  } cases[] = {
      {"NUL", FileType::kCharacterDevice},
      {pipe.path(), FileType::kPipe},
      {dir.path(), FileType::kFolder},
  };
  for (const auto& c : cases) {
    const WholeFile file = ReadWholeFile(c.path, Streams(false));
    EXPECT_TRUE(file.opened) << c.path;
    EXPECT_TRUE(file.refused) << c.path;
    EXPECT_EQ(file.type, c.type) << c.path;
    EXPECT_EQ(file.size, 0u) << c.path;
  }
}

TEST(WholeFileWinTest, PipesAreReadToTheirEndWithinTheLimit) {
  for (const size_t length : {size_t{0}, size_t{200000}, size_t{1 << 20}, size_t{(1 << 20) + 1}}) {
    PipeWriter pipe(std::string(length, 'p'));
    ASSERT_TRUE(pipe.created());
    const WholeFile file = ReadWholeFile(pipe.path(), Streams(true));
    EXPECT_TRUE(file.from_stream) << length;
    if (length > (1 << 20)) {
      EXPECT_EQ(file.error.cause, FileErrorCause::kTooLarge) << length;
      EXPECT_EQ(file.size, 0u);
    } else {
      EXPECT_FALSE(file.error) << length;
      EXPECT_EQ(file.size, length);
    }
  }
}

// Binary bytes at an offset, without moving where the next read starts.
TEST(InputFileWinTest, ReadAtLeavesThePositionAndIdentityMatchesTheStatus) {
  ScopedTempDir dir;
  const auto path = dir.path() / L"\u6e38\u620f.exe";
  Write(path, std::string("MZ\r\n\x1A\0tail", 10));
  SystemError error;
  InputFile file = InputFile::Open(path, error);
  ASSERT_TRUE(file.is_open());
  EXPECT_EQ(file.type(), FileType::kRegular);
  EXPECT_EQ(file.size(), 10u);
  uint8_t first[2], at[4], rest[8];
  EXPECT_EQ(file.Read(first, error), 2u);
  EXPECT_EQ(file.ReadAt(6, at, error), 4u);
  EXPECT_EQ(std::string(at, at + 4), "tail");
  EXPECT_EQ(file.Read(rest, error), 8u);
  EXPECT_EQ(std::string(rest, rest + 8), std::string("\r\n\x1A\0tail", 8));
  EXPECT_FALSE(error);
  EXPECT_EQ(file.identity(), StatusOf(path, true).identity);
  EXPECT_NE(file.identity().index, 0u);
}

// A walk keyed on folder identity needs every folder to have its own, and
// one folder reached by two names to have one.
TEST(FileStatusWinTest, FoldersHaveIdentitiesOfTheirOwn) {
  ScopedTempDir dir;
  std::filesystem::create_directories(dir.path() / "a" / "b");
  std::filesystem::create_directories(dir.path() / "c");
  std::set<std::pair<uint64_t, uint64_t>> identities;
  for (const auto& folder :
       {dir.path(), dir.path() / "a", dir.path() / "a" / "b", dir.path() / "c"}) {
    const FileStatus status = StatusOf(folder, false);
    EXPECT_EQ(status.type, FileType::kFolder) << folder;
    EXPECT_TRUE(identities.insert({status.identity.volume, status.identity.index}).second)
        << folder;
  }
  const FileIdentity a = StatusOf(dir.path() / "a", true).identity;
  for (const auto& same : {dir.path() / "A", dir.path() / "a" / "b" / "..", dir.path() / "a" / "."})
    EXPECT_EQ(StatusOf(same, true).identity, a) << same;
  const FileStatus missing = StatusOf(dir.path() / "missing", true);
  EXPECT_EQ(missing.type, FileType::kMissing);
  EXPECT_EQ(missing.error.cause, FileErrorCause::kFileNotFound);
}

TEST(FileStatusWinTest, FolderEntriesAndFolderCreationTakeWideNamesAndLongPaths) {
  ScopedTempDir dir;
  std::filesystem::path folder = dir.path();
  for (char letter = 'a'; folder.native().size() <= MAX_PATH + 20; ++letter) {
    folder /= std::string(60, letter);
    ASSERT_FALSE(CreateFolder(folder)) << folder.native().size();
  }
  EXPECT_FALSE(CreateFolder(folder));  // there already: no error
  Write(folder / L"\u6e38\u620f.exe", "MZ");
  EXPECT_FALSE(CreateFolder(folder / L"\u7535\u5f71"));
  const SystemError on_a_file = CreateFolder(folder / L"\u6e38\u620f.exe");
  EXPECT_TRUE(on_a_file);
  SystemError error;
  std::vector<std::filesystem::path> names = FolderEntries(folder, error);
  std::sort(names.begin(), names.end());
  EXPECT_FALSE(error);
  EXPECT_EQ(names, (std::vector<std::filesystem::path>{L"\u6e38\u620f.exe", L"\u7535\u5f71"}));
  EXPECT_EQ(StatusOf(folder / L"\u6e38\u620f.exe", true).identity.size, 2u);
  FolderEntries(dir.path() / "missing", error);
  EXPECT_EQ(error.cause, FileErrorCause::kBadPath);  // ERROR_PATH_NOT_FOUND
}

// A symbolic link is described itself when links are not followed, and
// never written through by the log. Creating one needs a privilege or the
// developer mode on Windows.
TEST(FileStatusWinTest, SymbolicLinksAreLinksAndTheLogRefusesThem) {
  ScopedTempDir dir;
  const auto target = dir.path() / "target.txt";
  Write(target, "mine");
  const auto link = dir.path() / "link.txt";
  // Wine says yes and makes none.
  if (!::CreateSymbolicLinkW(link.c_str(), target.c_str(),
                             SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE) ||
      ::GetFileAttributesW(link.c_str()) == INVALID_FILE_ATTRIBUTES)
    GTEST_SKIP() << "no symbolic links here";
  EXPECT_EQ(StatusOf(link, false).type, FileType::kLink);
  EXPECT_EQ(StatusOf(link, true).type, FileType::kRegular);
  EXPECT_EQ(StatusOf(link, true).identity, StatusOf(target, true).identity);
  EXPECT_EQ(OpenLogFile(link, false), nullptr);
  EXPECT_EQ(OpenLogFile(link, true), nullptr);
  EXPECT_EQ(Read(target), "mine");
}

TEST(LogFileWinTest, AppendsOrEmptiesInBinaryAndRefusesAFolder) {
  ScopedTempDir dir;
  const auto path = dir.path() / "debug_rar.txt";
  for (const bool truncate : {false, false, true}) {
    LogFile log = OpenLogFile(path, truncate);
    ASSERT_NE(log, nullptr);
    std::fputs("line\n", log.get());
  }
  EXPECT_EQ(Read(path), "line\n");
  LogFile appended = OpenLogFile(path, false);
  std::fputs("more\n", appended.get());
  appended.reset();
  EXPECT_EQ(Read(path), "line\nmore\n");
  EXPECT_EQ(OpenLogFile(dir.path(), false), nullptr);
}

TEST(ProcessorCountWinTest, CountsTheProcessorsOfTheAffinityMask) {
  const unsigned all = UsableProcessorCount();
  EXPECT_GE(all, 1u);
  EXPECT_LE(all, ::GetActiveProcessorCount(ALL_PROCESSOR_GROUPS));
  DWORD_PTR process_mask = 0, system_mask = 0;
  ASSERT_TRUE(::GetProcessAffinityMask(::GetCurrentProcess(), &process_mask, &system_mask));
  const DWORD_PTR lowest = process_mask & (~process_mask + 1);
  if (!::SetProcessAffinityMask(::GetCurrentProcess(), lowest))
    GTEST_SKIP() << "the affinity mask cannot be changed here";
  EXPECT_EQ(UsableProcessorCount(), 1u);
  ::SetProcessAffinityMask(::GetCurrentProcess(), process_mask);
}

// The tests below run their statements in a child process (a death test:
// the test program run again for the one test), sharing a folder with it.
// The child inherits the folder's name, and the temporary folder, through
// the environment.
class ChildProcessWinTest : public ::testing::Test {
 protected:
  ChildProcessWinTest() {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    if (const wchar_t* inherited = ::_wgetenv(kFolderVariable)) {
      folder_ = inherited;
    } else {
      dir_ = std::make_unique<ScopedTempDir>();
      folder_ = dir_->path();
      ::_wputenv_s(kFolderVariable, folder_.c_str());
    }
  }
  ~ChildProcessWinTest() override {
    if (dir_) ::_wputenv_s(kFolderVariable, L"");
  }

  // In the child: a console of its own, so that its control events reach
  // nobody else; exit status 3 when it cannot have one.
  static void UseOwnConsole() {
    ::FreeConsole();
    if (!::AllocConsole()) std::_Exit(3);
  }

  static constexpr const wchar_t* kFolderVariable = L"PELLUCID_TEST_CHILD_FOLDER";
  std::filesystem::path folder_;
  std::unique_ptr<ScopedTempDir> dir_;
};

// Exit status of a child that could not raise the event it was to receive.
constexpr int kNoEvent = 4;

TEST_F(ChildProcessWinTest, ConsoleEventsRemoveTemporaryFilesAndExitAsPosixSignalsWould) {
  const struct {
    DWORD event;
    int status;
  } cases[] = {{CTRL_C_EVENT, 128 + 2}, {CTRL_BREAK_EVENT, 128 + 15}};
  for (const auto& c : cases) {
    int status = -1;
    EXPECT_EXIT(
        {
          UseOwnConsole();
          InstallExitCleanup();
          CreateTempFile("~tmp", "swf");
          // Still open when the event comes: it goes once it is closed.
          const CreatedTempFile open = CreateTempFile("~", "rar");
          if (!::GenerateConsoleCtrlEvent(c.event, 0)) std::_Exit(kNoEvent);
          ::Sleep(5000);  // the handler ends the process meanwhile
          std::_Exit(0);
        },
        [&](int code) {
          status = code;
          return true;
        },
        "");
    if (status == kNoEvent) {
      // Wine raises no Ctrl+Break for a whole console.
      std::cout << "event " << c.event << " cannot be raised here\n";
      for (const auto& entry : std::filesystem::directory_iterator(folder_))
        std::filesystem::remove(entry.path());
      continue;
    }
    EXPECT_EQ(status, c.status) << "event " << c.event;
    EXPECT_TRUE(std::filesystem::is_empty(folder_)) << "event " << c.event;
  }
  EXPECT_EQ(ClosedOutputExitStatus(), 128 + 13);
}

// What std::cout writes reaches a file byte for byte, "\n" as it is.
TEST_F(ChildProcessWinTest, StandardOutputToAFileGetsTheBytesAsWritten) {
  const auto out = folder_ / "out.txt";
  EXPECT_EXIT(
      {
        const int file = ::_wopen(out.c_str(), _O_WRONLY | _O_CREAT | _O_TRUNC | _O_BINARY, 0600);
        ::_dup2(file, 1);
        ::SetStdHandle(STD_OUTPUT_HANDLE, reinterpret_cast<HANDLE>(::_get_osfhandle(1)));
        PrepareStandardStreams();
        std::cout << "a\nb \xe6\xb8\xb8\xe6\x88\x8f\n" << std::flush;
        std::printf("c\n");
        std::fflush(stdout);
        std::_Exit(0);
      },
      ::testing::ExitedWithCode(0), "");
  EXPECT_EQ(Read(out), "a\nb \xe6\xb8\xb8\xe6\x88\x8f\nc\n");
  EXPECT_FALSE(ShellExpandsWildcards());
}

// Exit status of a child whose console cannot be read back.
constexpr int kUnreadableConsole = 5;

// What std::cout writes to a console shows as the UTF-16 text it spells,
// also when a character's bytes come in two writes.
TEST_F(ChildProcessWinTest, StandardOutputToAConsoleShowsTheTextWhateverTheCodePage) {
  int status = -1;
  EXPECT_EXIT(
      {
        UseOwnConsole();
        const HANDLE console =
            ::CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE,
                          FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
        wchar_t shown[2] = {};
        DWORD read = 0;
        if (!::ReadConsoleOutputCharacterW(console, shown, 2, COORD{0, 0}, &read))
          std::_Exit(kUnreadableConsole);
        ::SetStdHandle(STD_OUTPUT_HANDLE, console);
        PrepareStandardStreams();
        std::cout << "\xe6\xb8\xb8\xe6" << std::flush << "\x88\x8f" << std::flush;
        ::ReadConsoleOutputCharacterW(console, shown, 2, COORD{0, 0}, &read);
        std::_Exit(read == 2 && shown[0] == L'\u6e38' && shown[1] == L'\u620f' ? 0 : 1);
      },
      [&](int code) {
        status = code;
        return true;
      },
      "");
  if (status == kUnreadableConsole) GTEST_SKIP() << "this console cannot be read back (Wine's)";
  EXPECT_EQ(status, 0);
}

}  // namespace
}  // namespace pellucid
