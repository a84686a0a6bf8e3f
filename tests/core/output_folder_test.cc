#include "core/output_folder.h"

#include "platform/last_error.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <fstream>
#include <vector>

#include "tests/testing/scoped_temp_dir.h"

namespace pellucid {
namespace {

TEST(FolderPathSyntaxTest, WindowsRule) {
  const std::pair<std::u16string_view, bool> cases[] = {
      {u"C:", true},         {u"C:\\", true},       {u"C:\\out", true},  {u"z:\\out\\", true},
      {u"\\\\srv\\x", true}, {u"\\\\a\\b", true},   {u"\\\\abc", true},  {u"C:\\out\\\\x", false},
      {u"C:\\a:b", false},   {u"C:\\a?b", false},   {u"out", false},     {u"\\x", false},
      {u"", false},          {u"C", false},         {u"1:\\x", false},   {u"\\\\ab", false},
      {u"C:\\a\tb", false},  {u"C:/x", false},      {u"C:\\a|b", false}, {u"\\\\srv\\\\x", false},
      {u"C:\\a<b>", false},  {u"C:\\\"a\"", false},
  };
  for (const auto& [path, valid] : cases) {
    EXPECT_EQ(IsValidWindowsFolderPath(path), valid) << std::string(path.begin(), path.end());
  }
}

TEST(FolderPathSyntaxTest, PosixRule) {
  const std::pair<std::string_view, bool> cases[] = {
      {"/", true},      {"/out", true},     {"/out/new/", true}, {"/a:b?*", true}, {"//x", true},
      {"/a//b", true},  {"/a///b//", true}, {"out", false},      {"", false},      {"/a\tb", false},
      {"/a\nb", false}, {"./x", false},     {"~/x", false},
  };
  for (const auto& [path, valid] : cases) EXPECT_EQ(IsValidPosixFolderPath(path), valid) << path;
}

// Typed in POSIX form; a Windows path is absolute only with its drive.
#ifndef _WIN32
TEST(ResolveTypedFolderTest, HomeAndRelativePathsBecomeAbsolute) {
  const struct {
    std::string typed, home, base, expected;
  } cases[] = {
      {"/abs/out", "/home/me", "/games", "/abs/out"},
      {"~", "/home/me", "/games", "/home/me"},
      {"~/", "/home/me", "/games", "/home/me"},
      {"~/out/a", "/home/me", "/games", "/home/me/out/a"},
      {"out", "/home/me", "/games", "/games/out"},
      {"../out", "/home/me", "/games/x", "/games/x/../out"},
      {"./~/x", "/home/me", "/games", "/games/./~/x"},
      {"out", "/home/me", "", ""},  // nothing opened: no folder to start from
      {"~/out", "", "/games", ""},  // no home
      // A relative start is no start: the result would depend on the
      // current folder.
      {"out", "/home/me", "games", ""},
      {"out", "/home/me", "./games", ""},
      {"~/out", "home/me", "/games", ""},
      {"~other/out", "/home/me", "/games", ""},
      {"", "/home/me", "/games", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ResolveTypedFolder(c.typed, c.home, c.base).native(), c.expected) << c.typed;
  }
}
#else
// Typed with either separator, the folder comes out in Windows' own, which
// is the form the folder check takes.
TEST(ResolveTypedFolderTest, TypedSlashesBecomeBackslashes) {
  const struct {
    std::wstring typed, expected;
  } cases[] = {
      {L"out/a", L"C:\\games\\out\\a"},
      {L"C:/abs/out", L"C:\\abs\\out"},
      {L"~/out/a", L"C:\\Users\\me\\out\\a"},
  };
  for (const auto& c : cases) {
    const auto folder = ResolveTypedFolder(c.typed, L"C:\\Users\\me", L"C:\\games");
    EXPECT_EQ(folder.native(), c.expected);
    EXPECT_TRUE(IsValidFolderPath(folder));
  }
}
#endif

class OutputFolderTest : public ::testing::Test {
 protected:
  testing::ScopedTempDir dir_;
};

TEST_F(OutputFolderTest, CreatesEveryMissingFolderOfTheChain) {
  EXPECT_TRUE(OutputFolderExists(dir_.path()));
  EXPECT_FALSE(CreateOutputFolder(dir_.path()));  // there already
  const auto deep = dir_.path() / "out" / "a" / "b";
  EXPECT_FALSE(OutputFolderExists(deep));
  EXPECT_FALSE(CreateOutputFolder(deep / ""));  // with a trailing separator
  EXPECT_TRUE(std::filesystem::is_directory(deep));
  EXPECT_FALSE(CreateOutputFolder(deep));
#ifndef _WIN32
  // Repeated "/" stand for one on POSIX (Windows' rule refuses "\\" inside).
  const auto doubled = dir_.path().native() + "//doubled///x";
  EXPECT_FALSE(CreateOutputFolder(doubled));
  EXPECT_TRUE(std::filesystem::is_directory(dir_.path() / "doubled" / "x"));
#endif
}

TEST_F(OutputFolderTest, FailureReturnsTheErrorOfTheStepThatFailed) {
  std::ofstream(dir_.path() / "file") << "x";
  const std::pair<std::filesystem::path, ErrorReason> invalid_or_taken[] = {
      {"relative/out", ErrorReason::kOther},               // not a folder path at all
      {dir_.path() / "ctl\x01", ErrorReason::kOther},      // nor is one with a control character
      {dir_.path() / "file", ErrorReason::kNameTaken},     // a file has the folder's name
      {dir_.path() / "file" / "sub", ErrorReason::kNameTaken},  // ... or the name of one above it
  };
  for (const auto& [path, reason] : invalid_or_taken) {
    const std::error_code error = CreateOutputFolder(path);
    if (reason == ErrorReason::kOther) {
      EXPECT_EQ(error.value(), InvalidFolderNameErrorNumber()) << path;
    } else {
      EXPECT_EQ(ReasonOfErrorNumber(error.value()), reason) << path;
    }
    // The system's own error numbers, as the words for them expect.
    EXPECT_EQ(error.category(), std::system_category()) << path;
  }
  EXPECT_FALSE(std::filesystem::exists(dir_.path() / "ctl\x01"));
}

}  // namespace
}  // namespace pellucid
