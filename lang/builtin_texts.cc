/*
 * Holds the program's numbered message texts in one constant table and serves them two ways: a
 * lookup by id, and one flat list that also takes in the dialog texts and the file error texts.
 * The texts double as source texts for translation, because what the lookup returns is handed to
 * the language catalogue. Rewording one here therefore changes what a translation has to match.
 */
#include "lang/builtin_texts.h"

#include <vector>

#include "platform/file_error.h"

namespace pellucid {
namespace {

struct StringEntry {
  int id;
  std::u16string_view text;
};

// Ids must stay unique, because the lookup stops at the first match and a later duplicate would be
// hidden.
constexpr StringEntry kStringTable[] = {
    {kIdsAbout, u"关于"},
    {kIdsNoMovieFound, u"没有找到SWF文件。"},
    {kIdsCreateFolderQuestion, u"目录 “%s” 不存在。是否建立？"},
    {kIdsCannotCreateFolder, u"无法创建目录：\r\n%s"},
    {kIdsYes, u"是"},
    {kIdsNo, u"否"},
    {kIdsExtracted, u"转换成功！"},
    {kIdsFolderChooserTitle, u"当前选择"},
    {kIdsUnknown, u"未知"},
    {kIdsNotWritten, u"下列影片没有写入：\r\n%s"},
    {kIdsTargetExists, u"同名文件已存在，未覆盖"},
    {kIdsScanning, u"正在扫描……"},
    {kIdsMembersDamaged,
     u"压缩包中有 %s 个成员已损坏，其数据与校验值不符：%s。其影片仍列出，标为“已损坏”。"},
    {kIdsMembersTooLarge, u"压缩包中有 %s 个成员声称的大小超出影片可能的大小，已跳过：%s。"},
    {kIdsDamagedItem, u"%s（已损坏）"},
    {kIdsLzmaCompressed, u"是（LZMA）"},
    {kIdsStoppedAtWritten,
     u"导入提前停止：临时文件已达 %s "
     u"MiB，远超此文件在不重复内容时所能容纳的量。已列出此前找到的影片。"},
    {kIdsStoppedAtInflated,
     u"导入提前停止：解压数据已达 %s "
     u"MiB，远超此文件在不重复内容时所能容纳的量。已列出此前找到的影片。"},
    {kIdsNothingExtracted, u"没有提取任何影片：列表中没有勾选的影片。"},
    {kIdsReading, u"正在读取文件……"},
    {kIdsScanningFound, u"正在扫描……已找到 %s 个影片"},
    {kIdsFolderNotAbsolute, u"无法确定输出目录 “%s” 的位置：请输入以 / 或 ~/ 开头的路径。"},
    {kIdsLanguage, u"界面语言"},
    {kIdsMovieCannotPlay, u"无法播放此影片。"},
    {kIdsReasonAccessDenied, u"权限不足，拒绝访问。"},
    {kIdsReasonNoSpace, u"磁盘空间不足。"},
    {kIdsReasonReadOnly, u"文件系统为只读。"},
    {kIdsReasonNotFound, u"系统找不到指定的路径。"},
    {kIdsReasonNameTaken, u"已有同名的文件。"},
    {kIdsReasonIsFolder, u"这是一个目录，不是文件。"},
    {kIdsReasonNameTooLong, u"文件名或路径太长。"},
    {kIdsProjectorFilter, u"放映文件（.exe、.app、.zip 及无扩展名的文件）"},
    {kIdsAllFilesFilter, u"所有文件"},
    {kIdsPreviewOff,
     u"预览已关闭。不带 --no-preview 启动本程序，或在设置文件的 [Preview] 一节中设 "
     u"Enabled=1，即可开启预览。"},
    {kIdsNoMovieFoundIn, u"在 %s 中没有找到SWF文件。"},
    {kIdsNotAFile, u"%s：不是普通文件，无法读取。"},
    {kIdsUnknownSwitch, u"未知的选项 “%s”。\r\n%s"},
    {kIdsHowFoundLabel, u"查找方式："},
    {kIdsPlayInBrowser, u"在浏览器中播放"},
    {kIdsOpenWithAssociated, u"用关联的程序打开"},
    {kIdsCannotPlayInBrowser, u"无法在浏览器中播放此影片。"},
    {kIdsPlayHint, u"选中一部影片，单击“播放”即在浏览器中播放。"},
    {kIdsPlayingInBrowser, u"“%s”正在浏览器中播放。关闭此对话框即停止播放。"},
    {kIdsFolderNotAbsoluteWindows,
     u"无法确定输出目录 “%s” 的位置：请输入完整路径（如 C:\\影片）或以 ~\\ 开头的路径。"},
};

}  // namespace

// Scans the table from the top; an id without an entry, such as 102, runs through the loop and
// gives an empty view. The views point at string literals, so they stay valid for the whole run.
std::u16string_view LoadResourceString(int id) {
  for (const auto& entry : kStringTable) {
    if (entry.id == id) return entry.text;
  }
  return {};
}

std::span<const std::u16string_view> AllBuiltInTexts() {
  // Built by the first call and kept unchanged afterwards, so the returned span stays valid.
  // Duplicates are kept: the text of kIdsAbout comes in again as kAboutCaption.
  static const std::vector<std::u16string_view> all = [] {
    using namespace builtin;
    std::vector<std::u16string_view> texts;
    for (const auto& entry : kStringTable) texts.push_back(entry.text);
    // Table entries are picked up by the loop above, but a constant added to namespace builtin
    // must also be named here, or the list misses it.
    texts.insert(texts.end(),
                 {kApplicationName,  kAboutCaption,   kAboutProductLine, kAboutBuildLabel,
                  kAboutBuildNumber, kAboutNotice,    kAboutOk,          kMainCaption,
                  kImportButton,     kVersionLabel,   kSizeLabel,        kCompressionLabel,
                  kFrameSizeLabel,   kFrameRateLabel, kFrameCountLabel,  kValuePlaceholder,
                  kSaveToLabel,      kExtractButton,  kPlayButton,       kExactCopiesCheck});
    const auto file_errors = AllFileErrorCauseTexts();
    texts.insert(texts.end(), file_errors.begin(), file_errors.end());
    texts.push_back(kUntitledFileText);
    return texts;
  }();
  return all;
}

}  // namespace pellucid
