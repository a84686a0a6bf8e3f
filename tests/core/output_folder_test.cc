#include "core/output_folder.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <fstream>
#include <vector>

#include "lang/lang_catalog.h"
#include "platform/last_error.h"
#include "tests/testing/recording_message_boxes.h"
#include "tests/testing/scoped_temp_dir.h"

namespace pellucid {
namespace {

using testing::RecordingMessageBoxes;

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
      {"/", true},      {"/out", true},   {"/out/new/", true}, {"/a:b?*", true},
      {"out", false},   {"", false},      {"//x", false},      {"/a//b", false},
      {"/a\tb", false}, {"/a\nb", false}, {"./x", false},
  };
  for (const auto& [path, valid] : cases) EXPECT_EQ(IsValidPosixFolderPath(path), valid) << path;
}

class OutputFolderTest : public ::testing::Test {
 protected:
  OutputFolderTest() {
    ForgetLangCatalogSource();  // an empty program folder: the built-in texts
    SetLangCatalogSource(
        {dir_.path() / "program" / "", SettingsStore::AtFile(dir_.path() / "p.ini")});
  }
  ~OutputFolderTest() override { ForgetLangCatalogSource(); }

  std::u16string Question(const std::filesystem::path& path) {
    return u"目录 “" + path.u16string() + u"” 不存在。是否建立？";
  }

  testing::ScopedTempDir dir_;
  RecordingMessageBoxes boxes_;
};

TEST_F(OutputFolderTest, CreatesEveryMissingFolderOfTheChain) {
  const auto deep = dir_.path() / "out" / "a" / "b";
  EXPECT_TRUE(CreateFolderChain(deep.string() + "/"));
  EXPECT_TRUE(std::filesystem::is_directory(deep));
  EXPECT_TRUE(CreateFolderChain(deep));  // all there already
}

TEST_F(OutputFolderTest, ChainFailsWithTheReasonInTheLastError) {
  SetLastErrorNumber(0);
  EXPECT_FALSE(CreateFolderChain("relative/dir"));
  EXPECT_EQ(GetLastErrorNumber(), ENOTDIR);
  std::ofstream(dir_.path() / "file") << "x";
  EXPECT_FALSE(CreateFolderChain(dir_.path() / "file" / "sub"));
  EXPECT_EQ(GetLastErrorNumber(), EEXIST);
}

TEST_F(OutputFolderTest, ExistingFolderNeedsNoMessage) {
  for (bool ask : {true, false}) EXPECT_TRUE(EnsureOutputFolder(dir_.path(), ask));
  EXPECT_TRUE(boxes_.shown.empty());
}

TEST_F(OutputFolderTest, AsksBeforeCreatingAndCreatesOnYes) {
  const auto folder = dir_.path() / "new";
  EXPECT_TRUE(EnsureOutputFolder(folder, true));
  EXPECT_TRUE(std::filesystem::is_directory(folder));
  ASSERT_EQ(boxes_.shown.size(), 1u);
  EXPECT_EQ(boxes_.shown[0].text, Question(folder));
  EXPECT_EQ(boxes_.shown[0].buttons, MessageButtons::kYesNo);
  EXPECT_EQ(boxes_.shown[0].icon, MessageIcon::kQuestion);
}

TEST_F(OutputFolderTest, NoLeavesTheFolderUncreatedWithoutFurtherMessage) {
  boxes_.answer = MessageAnswer::kNo;
  const auto folder = dir_.path() / "new";
  EXPECT_FALSE(EnsureOutputFolder(folder, true));
  EXPECT_FALSE(std::filesystem::exists(folder));
  EXPECT_EQ(boxes_.shown.size(), 1u);
}

TEST_F(OutputFolderTest, FailureAfterYesShowsTheSystemsText) {
  std::ofstream(dir_.path() / "demo") << "a file where the folder should be";
  const struct {
    std::filesystem::path folder;
    std::u16string error_text;
  } cases[] = {
      {"relative/out", u"Not a directory"},
      {dir_.path() / "a//b", u"Not a directory"},
      {dir_.path() / "demo", u"File exists"},
  };
  for (const auto& c : cases) {
    boxes_.shown.clear();
    EXPECT_FALSE(EnsureOutputFolder(c.folder, true));
    ASSERT_EQ(boxes_.shown.size(), 2u);
    EXPECT_EQ(boxes_.shown[0].text, Question(c.folder));
    EXPECT_EQ(boxes_.shown[1].text, u"无法创建目录：\r\n" + c.error_text);
    EXPECT_EQ(boxes_.shown[1].buttons, MessageButtons::kOk);
    EXPECT_EQ(boxes_.shown[1].icon, MessageIcon::kError);
  }
}

TEST_F(OutputFolderTest, WithoutAskFailureIsSilent) {
  EXPECT_FALSE(EnsureOutputFolder("relative/out", false));
  EXPECT_EQ(GetLastErrorNumber(), ENOTDIR);
  EXPECT_TRUE(EnsureOutputFolder(dir_.path() / "x" / "y", false));
  EXPECT_TRUE(boxes_.shown.empty());
}

TEST_F(OutputFolderTest, ErrorWithoutSystemTextShowsItsNumber) {
  SetLastErrorNumber(1234);
  ShowLastErrorMessage(105);
  ASSERT_EQ(boxes_.shown.size(), 1u);
  EXPECT_EQ(boxes_.shown[0].text, u"无法创建目录：\r\n(1234)");
}

}  // namespace
}  // namespace pellucid
