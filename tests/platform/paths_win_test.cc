// What only Windows has: UTF-16 names, paths longer than MAX_PATH, the
// read-only attribute, the temporary folder GetTempPathW names, and the
// registry as the settings store.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <io.h>
#include <windows.h>

#include <algorithm>
#include <future>
#include <string>
#include <vector>

#include "platform/file_copy.h"
#include "platform/file_error.h"
#include "platform/last_error.h"
#include "platform/program_folder.h"
#include "platform/settings_store.h"
#include "platform/temp_files.h"
#include "platform/terminal.h"
#include "platform/utf.h"
#include "platform/windows_path.h"
#include "tests/testing/environment.h"
#include "tests/testing/scoped_temp_dir.h"
#include "tests/testing/this_process.h"

namespace pellucid {
namespace {

using ScopedEnv = testing::ScopedEnvironmentVariable;

// The environment helper takes UTF-8.
std::string Utf8(const std::filesystem::path& path) {
  const std::u8string text = path.u8string();
  return std::string(text.begin(), text.end());
}
using testing::ScopedTempDir;

// File operations of the test itself, through the same long-path form the
// code under test uses, since std::filesystem stops at MAX_PATH here.
void MakeFolder(const std::filesystem::path& folder) {
  ASSERT_TRUE(::CreateDirectoryW(WindowsApiPath(folder).c_str(), nullptr)) << ::GetLastError();
}

void WriteTestFile(const std::filesystem::path& file, const std::string& bytes) {
  const HANDLE handle = ::CreateFileW(WindowsApiPath(file).c_str(), GENERIC_WRITE, 0, nullptr,
                                      CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(handle, INVALID_HANDLE_VALUE) << ::GetLastError();
  DWORD written = 0;
  EXPECT_TRUE(
      ::WriteFile(handle, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr));
  ::CloseHandle(handle);
}

// The file's bytes; "<missing>" when it cannot be opened.
std::string ReadTestFile(const std::filesystem::path& file) {
  const HANDLE handle = ::CreateFileW(WindowsApiPath(file).c_str(), GENERIC_READ, FILE_SHARE_READ,
                                      nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return "<missing>";
  std::string bytes(1 << 16, '\0');
  DWORD got = 0;
  ::ReadFile(handle, bytes.data(), static_cast<DWORD>(bytes.size()), &got, nullptr);
  ::CloseHandle(handle);
  bytes.resize(got);
  return bytes;
}

bool Exists(const std::filesystem::path& path) {
  return ::GetFileAttributesW(WindowsApiPath(path).c_str()) != INVALID_FILE_ATTRIBUTES;
}

// Names of the entries of a folder of any length, sorted, as UTF-16.
std::vector<std::wstring> Entries(const std::filesystem::path& folder) {
  std::vector<std::wstring> names;
  WIN32_FIND_DATAW entry{};
  const HANDLE search = ::FindFirstFileW((WindowsApiPath(folder) + L"\\*").c_str(), &entry);
  if (search == INVALID_HANDLE_VALUE) return names;
  do {
    const std::wstring name = entry.cFileName;
    if (name != L"." && name != L"..") names.push_back(name);
  } while (::FindNextFileW(search, &entry));
  ::FindClose(search);
  std::sort(names.begin(), names.end());
  return names;
}

// A folder below `base` whose full path has `length` characters, made of
// components of at most 50.
std::filesystem::path FolderOfLength(const std::filesystem::path& base, size_t length) {
  std::filesystem::path folder = base;
  for (char letter = 'a'; folder.native().size() < length; ++letter) {
    const size_t left = length - folder.native().size() - 1;  // after a separator
    folder /= std::string(std::min<size_t>(left, 50), letter);
    MakeFolder(folder);
  }
  return folder;
}

TEST(WindowsApiPathTest, PrefixesOnlyWhatThePlainFunctionsCannotTake) {
  const std::wstring long_tail(300, L'x');
  const struct {
    std::wstring path, expected;
  } cases[] = {
      {L"", L""},
      {L"C:\\short\\name.swf", L"C:\\short\\name.swf"},
      {L"C:/mixed/./seps/../name.swf", L"C:\\mixed\\name.swf"},
      {L"C:\\" + long_tail, L"\\\\?\\C:\\" + long_tail},
      {L"C:/a/../" + long_tail, L"\\\\?\\C:\\" + long_tail},
      {L"\\\\server\\share\\" + long_tail, L"\\\\?\\UNC\\server\\share\\" + long_tail},
      {L"\\\\?\\C:\\kept/as/it/is", L"\\\\?\\C:\\kept/as/it/is"},
      {L"\\\\.\\pipe\\name", L"\\\\.\\pipe\\name"},
  };
  for (const auto& c : cases) EXPECT_EQ(WindowsApiPath(c.path), c.expected) << c.path.size();
}

// Temporary files, copies and settings files under a name that no ANSI
// code page holds.
TEST(WindowsPathsTest, WideNamesSurviveTemporaryFilesCopiesAndSettings) {
  ScopedTempDir dir;
  const std::filesystem::path games = dir.path() / L"\u6e38\u620f";
  MakeFolder(games);
  ScopedEnv tmp("TMP", Utf8(games));
  EXPECT_EQ(TemporaryFolder(), games);

  CreatedTempFile temp = CreateTempFile("~tmp", "swf");
  EXPECT_EQ(temp.path, games / "~tmp0.swf");
  std::fputs("FWS\n", temp.file.get());
  temp.file.reset();

  const std::filesystem::path target = games / L"\u6e38\u620f.swf";
  EXPECT_EQ(CopyFileExclusive(temp.path, target), CopyOutcome::kCopied);
  EXPECT_EQ(ReadTestFile(target), "FWS\n");  // binary: the line feed stays one byte
  EXPECT_TRUE(RemoveTempFile(temp.path));
  EXPECT_EQ(Entries(games), std::vector<std::wstring>{L"\u6e38\u620f.swf"});

  const auto store = SettingsStore::AtFile(games / L"\u8bbe\u7f6e.ini");
  ASSERT_TRUE(store.SetString(u"", u"Lang.name", u"\u4e2d\u6587"));
  EXPECT_EQ(store.GetString(u"", u"Lang.name", u""), u"\u4e2d\u6587");
}

// Temporary files, copies and settings files whose paths are longer than
// MAX_PATH. GetTempPathW itself gives no folder longer than MAX_PATH - 1
// (and no room for its NUL otherwise): the temporary folder is then the
// program's.
TEST(WindowsPathsTest, PathsLongerThanMaxPathWork) {
  ScopedTempDir dir;
  const std::filesystem::path longest_temp = FolderOfLength(dir.path(), MAX_PATH - 2);
  {
    ScopedEnv tmp("TMP", Utf8(longest_temp));
    ASSERT_EQ(TemporaryFolder(), longest_temp);
    WriteTestFile(longest_temp / "~tmp0.swf", "left over");
    EXPECT_EQ(MakeTempFileName("~tmp", "swf"), longest_temp / "~tmp1.swf");
    CreatedTempFile temp = CreateTempFile("~tmp", "swf");
    ASSERT_EQ(temp.path, longest_temp / "~tmp1.swf");
    ASSERT_GT(temp.path.native().size(), static_cast<size_t>(MAX_PATH));
    std::fputs("movie bytes", temp.file.get());
    temp.file.reset();
    EXPECT_EQ(ReadTestFile(temp.path), "movie bytes");

    const std::filesystem::path folder = FolderOfLength(longest_temp, MAX_PATH + 60);
    const std::filesystem::path target = folder / "copy.swf";
    EXPECT_EQ(CopyFileExclusive(temp.path, target), CopyOutcome::kCopied);
    EXPECT_EQ(ReadTestFile(target), "movie bytes");
    EXPECT_EQ(CopyFileExclusive(temp.path, target), CopyOutcome::kTargetExists);
    EXPECT_TRUE(RemoveTempFile(temp.path));
    EXPECT_FALSE(Exists(temp.path));

    const auto store = SettingsStore::AtFile(folder / "new" / "settings.ini");
    ASSERT_TRUE(store.SetString(u"Extract", u"Exact", u"1"));
    EXPECT_EQ(store.GetString(u"Extract", u"Exact", u""), u"1");
    EXPECT_EQ(Entries(folder), (std::vector<std::wstring>{L"copy.swf", L"new"}));
  }
  MakeFolder(dir.path() / "longer");
  ScopedEnv tmp("TMP", Utf8(FolderOfLength(dir.path() / "longer", MAX_PATH + 10)));
  EXPECT_EQ(TemporaryFolder(), GetModuleFolder());
}

TEST(WindowsPathsTest, ReadOnlyFilesAreNeverReplacedButCanBeCopied) {
  ScopedTempDir dir;
  const auto source = dir.path() / "source.swf";
  const auto target = dir.path() / "target.swf";
  WriteTestFile(source, "movie");
  WriteTestFile(target, "theirs");
  for (const auto& file : {source, target})
    ASSERT_TRUE(::SetFileAttributesW(file.c_str(), FILE_ATTRIBUTE_READONLY));
  EXPECT_EQ(CopyFileExclusive(source, target), CopyOutcome::kTargetExists);
  EXPECT_EQ(ReadTestFile(target), "theirs");
  EXPECT_EQ(CopyFileExclusive(source, dir.path() / "copy.swf"), CopyOutcome::kCopied);
  EXPECT_EQ(ReadTestFile(dir.path() / "copy.swf"), "movie");
  // The copy is a plain file: neither hidden (as it was while written) nor
  // read-only.
  const DWORD attributes = ::GetFileAttributesW((dir.path() / "copy.swf").c_str());
  EXPECT_EQ(attributes & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_READONLY), 0u);
  for (const auto& file : {source, target})
    ::SetFileAttributesW(file.c_str(), FILE_ATTRIBUTE_NORMAL);
}

// A named pipe to copy from, whose writer sends a first part and waits
// until it has been read: the copy is then held half-way, its partial file
// written, until the writer sends the rest or breaks the connection.
class HeldPipeSource {
 public:
  HeldPipeSource() {
    static int count = 0;
    name_ = L"\\\\.\\pipe\\pellucid-copy-" + std::to_wstring(testing::ThisProcessId()) + L"-" +
            std::to_wstring(++count);
    server_ = ::CreateNamedPipeW(name_.c_str(), PIPE_ACCESS_OUTBOUND, PIPE_TYPE_BYTE | PIPE_WAIT, 1,
                                 1 << 16, 1 << 16, 0, nullptr);
  }
  ~HeldPipeSource() {
    if (server_ != INVALID_HANDLE_VALUE) ::CloseHandle(server_);
  }
  std::filesystem::path path() const { return name_; }

  // Waits for the copy to connect and to read `bytes`.
  bool SendFirstPart(const std::string& bytes) {
    if (!::ConnectNamedPipe(server_, nullptr) && ::GetLastError() != ERROR_PIPE_CONNECTED)
      return false;
    return Send(bytes) && ::FlushFileBuffers(server_);
  }
  // Sends the rest and ends the input.
  void Finish(const std::string& bytes) {
    Send(bytes);
    ::CloseHandle(server_);
    server_ = INVALID_HANDLE_VALUE;
  }
  // Breaks the connection: the copy's next read fails.
  void Break() { ::DisconnectNamedPipe(server_); }

 private:
  bool Send(const std::string& bytes) {
    DWORD wrote = 0;
    return ::WriteFile(server_, bytes.data(), static_cast<DWORD>(bytes.size()), &wrote, nullptr) &&
           wrote == bytes.size();
  }

  std::wstring name_;
  HANDLE server_ = INVALID_HANDLE_VALUE;
};

// A copy whose source fails half-way leaves nothing behind: the partial
// copy is removed and the target never appears.
TEST(WindowsPathsTest, CopyThatFailsHalfWayLeavesNothingInTheTargetFolder) {
  ScopedTempDir dir;
  const auto out = dir.path() / "out";
  MakeFolder(out);
  HeldPipeSource source;
  auto copy = std::async(std::launch::async,
                         [&] { return CopyFileExclusive(source.path(), out / "movie.swf"); });
  ASSERT_TRUE(source.SendFirstPart(std::string(4096, 'x')));
  EXPECT_EQ(Entries(out).size(), 1u) << "the partial copy is there meanwhile";
  source.Break();
  try {
    copy.get();
    ADD_FAILURE() << "copied from a broken pipe";
  } catch (const FileError& error) {
    EXPECT_EQ(error.path(), source.path());
  }
  EXPECT_TRUE(Entries(out).empty());
}

// Whoever creates the target while the copy runs keeps it: the finished
// copy neither replaces it nor stays beside it as a partial file.
TEST(WindowsPathsTest, TargetThatAppearsDuringTheCopyIsKeptAndThePartialCopyRemoved) {
  ScopedTempDir dir;
  const auto out = dir.path() / "out";
  MakeFolder(out);
  HeldPipeSource source;
  auto copy = std::async(std::launch::async,
                         [&] { return CopyFileExclusive(source.path(), out / "movie.swf"); });
  ASSERT_TRUE(source.SendFirstPart(std::string(4096, 'x')));
  WriteTestFile(out / "movie.swf", "mine");
  source.Finish(std::string(4096, 'y'));
  EXPECT_EQ(copy.get(), CopyOutcome::kTargetExists);
  EXPECT_EQ(ReadTestFile(out / "movie.swf"), "mine");
  EXPECT_EQ(Entries(out), std::vector<std::wstring>{L"movie.swf"});
}

// A registered file that became read-only is removed all the same, as
// unlink(2) would remove it.
TEST(WindowsPathsTest, RemovingARegisteredReadOnlyFileSucceeds) {
  ScopedTempDir dir;
  CreatedTempFile temp = CreateTempFile("~", "rar");
  temp.file.reset();
  ASSERT_TRUE(::SetFileAttributesW(temp.path.c_str(), FILE_ATTRIBUTE_READONLY));
  EXPECT_TRUE(RemoveTempFile(temp.path));
  EXPECT_TRUE(dir.Entries().empty());
}

// Whatever holds a numbered name, a file or a folder, is skipped and left
// alone.
TEST(WindowsPathsTest, TemporaryFileCreationSkipsFilesAndFoldersOfItsName) {
  ScopedTempDir dir;
  MakeFolder(dir.path() / "~0.rar");
  WriteTestFile(dir.path() / "~1.rar", "theirs");
  CreatedTempFile temp = CreateTempFile("~", "rar");
  EXPECT_EQ(temp.path, dir.path() / "~2.rar");
  temp.file.reset();
  EXPECT_EQ(ReadTestFile(dir.path() / "~1.rar"), "theirs");
  EXPECT_TRUE(RemoveTempFile(temp.path));
}

// The descriptor of a registered file is a C runtime one in binary mode.
TEST(WindowsPathsTest, RegisteredFileIsABinaryDescriptorAndExclusive) {
  ScopedTempDir dir;
  const auto file = dir.path() / "out.part";
  const int fd = CreateRegisteredFile(file, 0644);
  ASSERT_GE(fd, 0);
  EXPECT_EQ(::_write(fd, "a\nb", 3), 3);
  EXPECT_EQ(::_close(fd), 0);
  EXPECT_EQ(ReadTestFile(file), "a\nb");
  EXPECT_EQ(CreateRegisteredFile(file, 0644), -1);
  EXPECT_EQ(ReasonOfErrorNumber(GetLastErrorNumber()), ErrorReason::kNameTaken);
  ForgetFile(file);
}

// The folder GetTempPathW names (from TMP first) when files can be made in
// it, without its trailing separator; otherwise the program's folder.
TEST(WindowsPathsTest, TemporaryFolderIsTheSystemsOrElseTheProgramsFolder) {
  ScopedTempDir dir;
  WriteTestFile(dir.path() / "a-file", "x");
  const struct {
    std::filesystem::path tmp, expected;
  } cases[] = {
      {dir.path(), dir.path()},
      {dir.path().native() + L"\\", dir.path()},
      {dir.path() / "missing", GetModuleFolder()},
      {dir.path() / "a-file", GetModuleFolder()},
  };
  ASSERT_FALSE(GetModuleFolder().empty());
  for (const auto& c : cases) {
    ScopedEnv tmp("TMP", Utf8(c.tmp));
    EXPECT_EQ(TemporaryFolder(), c.expected) << c.tmp;
  }
}

TEST(WindowsPathsTest, ProgramFolderIsTheFolderOfThisTestProgram) {
  wchar_t file[MAX_PATH];
  ASSERT_GT(::GetModuleFileNameW(nullptr, file, MAX_PATH), 0u);
  EXPECT_EQ(GetModuleFolder(), std::filesystem::path(file).parent_path());
  EXPECT_EQ(GetProgramFolder(), std::filesystem::path(file).parent_path() / "");
}

TEST(WindowsPathsTest, FailedCreationIsAFileErrorWithTheSystemsText) {
  ScopedTempDir dir;
  const auto source = dir.path() / "source.swf";
  WriteTestFile(source, "movie");
  const auto target = dir.path() / "missing" / "movie.swf";
  try {
    CopyFileExclusive(source, target);
    ADD_FAILURE() << "copied into a missing folder";
  } catch (const FileError& error) {
    EXPECT_EQ(error.path(), target);
    EXPECT_EQ(error.cause(), FileErrorCause::kBadPath);  // ERROR_PATH_NOT_FOUND
    EXPECT_EQ(error.detail(), Utf16ToUtf8(ErrorNumberText(ERROR_PATH_NOT_FOUND)));
  }
  EXPECT_THROW(CopyFileExclusive(dir.path() / "none.swf", target), FileError);
}

TEST(WindowsPathsTest, SettingsFileLivesUnderAppData) {
  ScopedEnv appdata("APPDATA", "C:\\Users\\u\\AppData\\Roaming");
  EXPECT_EQ(SettingsFilePath({u"Ardentis", u"Velmora Marrowind 6.1"}),
            std::filesystem::path(
                L"C:\\Users\\u\\AppData\\Roaming\\Ardentis\\Velmora Marrowind 6.1.ini"));
  EXPECT_EQ(SettingsFilePath({u"Ardentis", u"..\\..\\x:y"}),
            std::filesystem::path(L"C:\\Users\\u\\AppData\\Roaming\\Ardentis\\.._.._x_y.ini"));
  ScopedEnv relative("APPDATA", "relative");
  EXPECT_EQ(SettingsFilePath({u"Ardentis", u"P"}), std::filesystem::path());
}

// The store of a location is the registry key HKCU\Software\<company>\<profile>,
// under a company of the test's own that is deleted afterwards.
class RegistryStoreTest : public ::testing::Test {
 protected:
  RegistryStoreTest()
      : company_(u"Pellucid-test-" + Utf8ToUtf16(std::to_string(testing::ThisProcessId()))) {}
  ~RegistryStoreTest() override { ::RegDeleteTreeW(HKEY_CURRENT_USER, CompanyKey().c_str()); }

  std::wstring CompanyKey() const {
    return L"Software\\" + std::wstring(company_.begin(), company_.end());
  }
  // The REG_SZ value `name` of `key` below the company, or "<missing>".
  std::wstring Value(const std::wstring& key, const std::wstring& name) const {
    wchar_t value[256];
    DWORD bytes = sizeof value;
    const std::wstring full = key.empty() ? CompanyKey() : CompanyKey() + L"\\" + key;
    if (::RegGetValueW(HKEY_CURRENT_USER, full.c_str(), name.c_str(), RRF_RT_REG_SZ, nullptr, value,
                       &bytes) != ERROR_SUCCESS)
      return L"<missing>";
    return value;
  }

  std::u16string company_;
};

TEST_F(RegistryStoreTest, ValuesRoundTripThroughTheProfilesKeyAndItsSubkeys) {
  const SettingsStore store({company_, u"Velmora Marrowind 6.1"});
  EXPECT_TRUE(store.file().empty());
  EXPECT_EQ(store.GetString(u"", u"Lang.name", u"fallback"), u"fallback");
  ASSERT_TRUE(store.SetString(u"", u"Lang.name", u"\u4e2d\u6587"));
  ASSERT_TRUE(store.SetString(u"Extract", u"Exact", u"1"));
  EXPECT_EQ(store.GetString(u"", u"LANG.NAME", u""), u"\u4e2d\u6587");
  EXPECT_EQ(store.GetString(u"extract", u"Exact", u""), u"1");
  EXPECT_EQ(store.GetString(u"Extract", u"Lang.name", u"none"), u"none");
  EXPECT_EQ(Value(L"Velmora Marrowind 6.1", L"Lang.name"), L"\u4e2d\u6587");
  EXPECT_EQ(Value(L"Velmora Marrowind 6.1\\Extract", L"Exact"), L"1");

  // What would add lines to an INI file is refused here too.
  EXPECT_FALSE(store.SetString(u"", u"Lang.name", u"a\r\nb"));
  EXPECT_EQ(store.GetString(u"", u"Lang.name", u""), u"\u4e2d\u6587");

  // The company's own key for an empty profile; a "\" opens no key below.
  const SettingsStore company({company_, u""});
  ASSERT_TRUE(company.SetString(u"", u"Top", u"yes"));
  EXPECT_EQ(Value(L"", L"Top"), L"yes");
  const SettingsStore nested({company_, u"a\\b"});
  ASSERT_TRUE(nested.SetString(u"x\\y", u"V", u"1"));
  EXPECT_EQ(Value(L"a_b\\x_y", L"V"), L"1");
}

TEST_F(RegistryStoreTest, ValueOfAnotherTypeCountsAsMissing) {
  const SettingsStore store({company_, u"P"});
  ASSERT_TRUE(store.SetString(u"", u"Lang.name", u"English"));
  const DWORD number = 7;
  ASSERT_EQ(::RegSetKeyValueW(HKEY_CURRENT_USER, (CompanyKey() + L"\\P").c_str(), L"Lang.Fixed",
                              REG_DWORD, &number, sizeof number),
            ERROR_SUCCESS);
  EXPECT_EQ(store.GetString(u"", u"Lang.Fixed", u"no"), u"no");
  const std::wstring long_value(5000, L'v');
  ASSERT_TRUE(store.SetString(u"", u"Long", std::u16string(long_value.begin(), long_value.end())));
  EXPECT_EQ(store.GetString(u"", u"Long", u"").size(), 5000u);
}

TEST(StandardErrorTest, AFileIsNoTerminal) {
  ScopedTempDir dir;
  const HANDLE file = ::CreateFileW((dir.path() / "err.txt").c_str(), GENERIC_WRITE, 0, nullptr,
                                    CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  const HANDLE previous = ::GetStdHandle(STD_ERROR_HANDLE);
  ::SetStdHandle(STD_ERROR_HANDLE, file);
  EXPECT_FALSE(StandardErrorIsTerminal());
  ::SetStdHandle(STD_ERROR_HANDLE, previous);
  ::CloseHandle(file);
}

}  // namespace
}  // namespace pellucid
