#include "lang/error_texts.h"

#include <gtest/gtest.h>

#include <cerrno>

#include "lang/lang_catalog.h"
#include "platform/file_error.h"
#include "platform/last_error.h"
#include "tests/lang/test_files.h"
#include "tests/testing/scoped_temp_dir.h"

namespace pellucid {
namespace {

// Each case is checked in the built-in texts and in the English
// translation shipped with the program.
class ErrorTextsTest : public ::testing::Test {
 protected:
  ErrorTextsTest() { ForgetLangCatalogSource(); }
  ~ErrorTextsTest() override { ForgetLangCatalogSource(); }

  void UseLanguage(bool english) {
    ForgetLangCatalogSource();
    testing::WriteFile(settings_file_, english ? "Lang.name=English (translated)\n" : "");
    SetLangCatalogSource(
        {std::filesystem::path(PELLUCID_SOURCE_DIR) / "", SettingsStore::AtFile(settings_file_)});
    ASSERT_EQ(GetLangCatalog().HasTable(), english);
  }

  testing::ScopedTempDir dir_;
  std::filesystem::path settings_file_ = dir_.path() / "profile.ini";
};

// The path comes first and the cause after a colon, however the path ends;
// the cause is translated before the path goes in, so a path that looks
// like a placeholder or a source text stays as it is.
TEST_F(ErrorTextsTest, FileErrorReportNamesThePathThenTheCause) {
  const struct {
    FileErrorCause cause;
    std::filesystem::path path;
    std::u16string built_in, english;
  } cases[] = {
      {FileErrorCause::kAccessDenied, "/out555/plain3[0].swf", u"/out555/plain3[0].swf：拒绝访问。",
       u"/out555/plain3[0].swf: access denied."},
      {FileErrorCause::kAccessDenied, "", u"未命名文件：拒绝访问。",
       u"Untitled file: access denied."},
      {FileErrorCause::kDiskFull, "/a%1b", u"/a%1b：存取时磁盘已满。", u"/a%1b: the disk is full."},
      {FileErrorCause::kFileNotFound, u8"未命名文件", u"未命名文件：找不到文件。",
       u"未命名文件: file not found."},
      {static_cast<FileErrorCause>(99), "/x", u"/x：访问时发生了未知错误。",
       u"/x: an unknown error occurred."},
  };
  for (const bool english : {false, true}) {
    UseLanguage(english);
    for (const auto& c : cases) {
      EXPECT_EQ(TranslatedFileErrorText(FileError(c.cause, c.path)),
                english ? c.english : c.built_in)
          << c.path << (english ? " in English" : "");
    }
  }
}

TEST_F(ErrorTextsTest, CommonSystemErrorsAreSaidInTheProgramsOwnWords) {
  const struct {
    int error_number;
    std::u16string built_in, english;
  } cases[] = {
#ifdef _WIN32
      // The system's own numbers: GetLastError() values.
      {5, u"权限不足，拒绝访问。", u"Permission denied."},            // ERROR_ACCESS_DENIED
      {112, u"磁盘空间不足。", u"There is not enough space on the disk."},  // ERROR_DISK_FULL
      {19, u"文件系统为只读。", u"The file system is read-only."},    // ERROR_WRITE_PROTECT
      {3, u"系统找不到指定的路径。", u"The path cannot be found."},  // ERROR_PATH_NOT_FOUND
      {183, u"已有同名的文件。", u"A file of that name is already there."},  // ERROR_ALREADY_EXISTS
      {206, u"文件名或路径太长。", u"The file name or path is too long."},  // ERROR_FILENAME_EXCED_RANGE
      // Anything else only the system can say.
      {32, ErrorNumberText(32), ErrorNumberText(32)},  // ERROR_SHARING_VIOLATION
#else
      {EACCES, u"权限不足，拒绝访问。", u"Permission denied."},
      {EPERM, u"权限不足，拒绝访问。", u"Permission denied."},
      {ENOSPC, u"磁盘空间不足。", u"There is not enough space on the disk."},
      {EDQUOT, u"磁盘空间不足。", u"There is not enough space on the disk."},
      {EROFS, u"文件系统为只读。", u"The file system is read-only."},
      {ENOENT, u"系统找不到指定的路径。", u"The path cannot be found."},
      {ENOTDIR, u"系统找不到指定的路径。", u"The path cannot be found."},
      {EEXIST, u"已有同名的文件。", u"A file of that name is already there."},
      {EISDIR, u"这是一个目录，不是文件。", u"It is a folder, not a file."},
      {ENAMETOOLONG, u"文件名或路径太长。", u"The file name or path is too long."},
      // Anything else only the system can say.
      {EXDEV, ErrorNumberText(EXDEV), ErrorNumberText(EXDEV)},
      {EIO, ErrorNumberText(EIO), ErrorNumberText(EIO)},
      {1234, u"(1234)", u"(1234)"},
#endif
  };
  for (const bool english : {false, true}) {
    UseLanguage(english);
    for (const auto& c : cases) {
      EXPECT_EQ(ErrorReasonText(c.error_number), english ? c.english : c.built_in)
          << c.error_number << (english ? " in English" : "");
    }
  }
}

}  // namespace
}  // namespace pellucid
