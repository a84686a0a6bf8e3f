// The texts built into the program: its string table and the texts of its
// two dialog templates. They are Chinese; the language catalogue replaces
// them when a translation is chosen.
#pragma once

#include <span>
#include <string_view>

namespace pellucid {

// Ids of the program's own string-table entries.
enum StringId : int {
  kIdsAbout = 101,                 // system-menu entry of the main dialog
  kIdsNoMovieFound = 103,          // an import found no movie
  kIdsCreateFolderQuestion = 104,  // "%s": the missing output folder
  kIdsCannotCreateFolder = 105,    // "%s": the system's text for the failure
  kIdsYes = 106,                   // "compressed" value
  kIdsNo = 107,                    // "not compressed" value
  kIdsExtracted = 108,             // extraction finished
  kIdsFolderChooserTitle = 109,    // title of the folder chooser
  kIdsUnknown = 110,               // value labels before a movie is selected
  kIdsNotWritten = 111,            // "%s": the movies an extraction did not write, and why
  kIdsTargetExists = 112,          // why: a file of the movie's name is already there
  kIdsScanning = 113,              // status while an import runs
  kIdsMembersDamaged =
      114,  // "%s", "%s": how many archive members fail their check, and their names
  kIdsMembersTooLarge =
      115,  // "%s", "%s": how many members were skipped for their size, and their names
  kIdsDamagedItem = 116,        // "%s": a list item whose movie came out damaged
  kIdsLzmaCompressed = 117,     // "compressed" value of an LZMA movie
  kIdsStoppedAtWritten = 118,   // "%s": import stopped, its temporary files reached %s MiB
  kIdsStoppedAtInflated = 119,  // "%s": import stopped, its decompressed data reached %s MiB
  kIdsNothingExtracted = 120,   // extraction had no checked movie to write
  kIdsReading = 121,            // status while an import reads its input
  kIdsScanningFound = 122,      // "%s": status while an import scans, with the movies found
  kIdsFolderNotAbsolute = 123,  // "%s": an output folder that cannot be placed
  kIdsLanguage = 124,           // tooltip of the language chooser
  kIdsMovieCannotPlay = 125,    // the preview's text for a movie its player cannot play
  // Why a file or folder operation failed, in the program's own words
  // (platform/last_error.h, ErrorReason).
  kIdsReasonAccessDenied = 126,
  kIdsReasonNoSpace = 127,
  kIdsReasonReadOnly = 128,
  kIdsReasonNotFound = 129,
  kIdsReasonNameTaken = 130,
  kIdsReasonIsFolder = 131,
  kIdsReasonNameTooLong = 132,
  kIdsProjectorFilter = 133,  // open dialog: projectors (.exe, .app, .zip) and extension-less files
  kIdsAllFilesFilter = 134,   // open dialog: every file
  kIdsPreviewOff = 135,       // the preview area and the Play button with the preview off
  kIdsNoMovieFoundIn = 136,   // "%s": an import of that file found no movie
  kIdsNotAFile = 137,         // "%s": an input that is a folder, FIFO or device
  kIdsUnknownSwitch = 138,    // "%s", "%s": a switch the program does not know, the usage line
  kIdsHowFoundLabel = 139,    // caption of the fact that says how the movie was found
  // Windows, where movies play in the user's browser:
  kIdsPlayInBrowser = 140,        // the Play button's first choice
  kIdsOpenWithAssociated = 141,   // its second: the program associated with movies
  kIdsCannotPlayInBrowser = 142,  // the browser could not be given the movie
  kIdsPlayHint = 143,             // the preview area: where the movie plays
  kIdsPlayingInBrowser = 144,     // "%s": --play's box, open while the movie is served
  kIdsFolderNotAbsoluteWindows = 145,  // "%s": kIdsFolderNotAbsolute in Windows' path forms
};

// The built-in text of string-table entry `id`; empty when there is none.
std::u16string_view LoadResourceString(int id);

namespace builtin {

inline constexpr std::u16string_view kApplicationName = u"Velmora Pellucid";

// About box (dialog template 100).
inline constexpr std::u16string_view kAboutCaption = u"关于";
inline constexpr std::u16string_view kAboutProductLine = u"Velmora Pellucid 1.0";
inline constexpr std::u16string_view kAboutBuildLabel = u"构建号：";
inline constexpr std::u16string_view kAboutBuildNumber = u"100";
inline constexpr std::u16string_view kAboutNotice = u"版权所有 (C) Ardentis";
inline constexpr std::u16string_view kAboutOk = u"确定";

// Main dialog (dialog template 102).
inline constexpr std::u16string_view kMainCaption = u"Velmora Pellucid";
inline constexpr std::u16string_view kImportButton = u"导入EXE文件";
inline constexpr std::u16string_view kVersionLabel = u"文件版本：";
inline constexpr std::u16string_view kSizeLabel = u"文件大小(bytes)：";
inline constexpr std::u16string_view kCompressionLabel = u"压缩：";
inline constexpr std::u16string_view kFrameSizeLabel = u"影格大小：";
inline constexpr std::u16string_view kFrameRateLabel = u"影格比率：";
inline constexpr std::u16string_view kFrameCountLabel = u"总帧数：";
inline constexpr std::u16string_view kValuePlaceholder = u"静态";
inline constexpr std::u16string_view kSaveToLabel = u"储存至：";
inline constexpr std::u16string_view kExtractButton = u"提取";
// Not in the template: opens the selected movie in a play window.
inline constexpr std::u16string_view kPlayButton = u"播放";
// The check box beside it: movies written as the bytes stored in the input.
inline constexpr std::u16string_view kExactCopiesCheck = u"原样副本";

}  // namespace builtin

// The built-in texts' own name in the language chooser; never translated,
// as every language is offered by its own name.
inline constexpr std::u16string_view kBuiltInLanguageName = u"中文（内置）";
// The locale of the built-in texts, for the toolkit's own texts.
inline constexpr std::u16string_view kBuiltInLocale = u"zh_CN";

// Every built-in text above, string table first, then the texts of the
// file error reports (platform/file_error.h); for checking that a
// translation covers them all.
std::span<const std::u16string_view> AllBuiltInTexts();

}  // namespace pellucid
