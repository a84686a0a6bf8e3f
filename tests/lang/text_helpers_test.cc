/*
 * Checks the small text helpers: filling placeholders, comparing without regard to ASCII case, and
 * looking up built-in strings by number.
 */
#include <gtest/gtest.h>

#include "lang/ascii_case.h"
#include "lang/builtin_texts.h"
#include "lang/format_text.h"

namespace pellucid {
namespace {

TEST(FormatTextTest, FillsPercentSOnly) {
  EXPECT_EQ(FormatText(u"目录 “%s” 不存在。", {u"/out/new"}), u"目录 “/out/new” 不存在。");
  // Inserted text is not scanned again: the %s that comes in as the first argument stays, and b
  // goes to the second placeholder.
  EXPECT_EQ(FormatText(u"%s and %s", {u"%s", u"b"}), u"%s and b");
  // With no arguments, %% still becomes one percent sign, %d and the final lone % stay, and %s
  // becomes nothing, which leaves two spaces side by side.
  EXPECT_EQ(FormatText(u"100%% %d %s %", {}), u"100% %d  %");
}

TEST(AsciiCaseTest, IgnoresTheCaseOfAToZOnly) {
  EXPECT_TRUE(EqualsIgnoringAsciiCase(u"English", u"eNGLISH"));
  EXPECT_FALSE(EqualsIgnoringAsciiCase(u"Ä", u"ä"));
  EXPECT_FALSE(EqualsIgnoringAsciiCase(u"@", u"`"));  // neighbours of A and a
  EXPECT_FALSE(EqualsIgnoringAsciiCase(u"English", u"Englis"));
}

TEST(BuiltInTextsTest, StringTableHoldsTheProgramsEntries) {
  const std::pair<int, std::u16string_view> cases[] = {
      {101, u"关于"},
      {102, u""},
      {103, u"没有找到SWF文件。"},
      {104, u"目录 “%s” 不存在。是否建立？"},
      {105, u"无法创建目录：\r\n%s"},
      {106, u"是"},
      {107, u"否"},
      {108, u"转换成功！"},
      {109, u"当前选择"},
      {110, u"未知"},
      {111, u"下列影片没有写入：\r\n%s"},
      {112, u"同名文件已存在，未覆盖"},
      {113, u"正在扫描……"},
      {114, u"压缩包中有 %s 个成员已损坏，其数据与校验值不符：%s。其影片仍列出，标为“已损坏”。"},
      {115, u"压缩包中有 %s 个成员声称的大小超出影片可能的大小，已跳过：%s。"},
      {116, u"%s（已损坏）"},
      {117, u"是（LZMA）"},
      {120, u"没有提取任何影片：列表中没有勾选的影片。"},
      {123, u"无法确定输出目录 “%s” 的位置：请输入以 / 或 ~/ 开头的路径。"},
      {125, u"无法播放此影片。"},
      {126, u"权限不足，拒绝访问。"},
      {132, u"文件名或路径太长。"},
      {133, u"放映文件（.exe、.app、.zip 及无扩展名的文件）"},
      {136, u"在 %s 中没有找到SWF文件。"},
      {137, u"%s：不是普通文件，无法读取。"},
      {139, u"查找方式："},
      {142, u"无法在浏览器中播放此影片。"},
      {146, u""},
  };
  for (const auto& [id, text] : cases) EXPECT_EQ(LoadResourceString(id), text) << id;
  // Numbers such as 102 and 146 give an empty text, but the list of all built-in texts must not
  // contain one.
  for (std::u16string_view text : AllBuiltInTexts()) EXPECT_FALSE(text.empty());
}

}  // namespace
}  // namespace pellucid
