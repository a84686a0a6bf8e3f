/*
 * Pins down how errno values become file error causes and how a cause and a path become the
 * Chinese report text. A report can be built from a FileError or directly from a cause and a
 * UTF-16 path, and both routes must yield the same path, colon, cause layout. The tests share no
 * state and touch no files, so the paths are mere text.
 */
#include "platform/file_error.h"

#include <gtest/gtest.h>

#include <cerrno>

namespace pellucid {
namespace {

TEST(FileErrorTest, MapsErrnoToCauses) {
  const std::pair<int, FileErrorCause> cases[] = {
      {ENOENT, FileErrorCause::kFileNotFound},     {ENAMETOOLONG, FileErrorCause::kBadPath},
      {EACCES, FileErrorCause::kAccessDenied},     {EPERM, FileErrorCause::kAccessDenied},
      {EMFILE, FileErrorCause::kTooManyOpenFiles}, {ENFILE, FileErrorCause::kTooManyOpenFiles},
      {ENOSPC, FileErrorCause::kDiskFull},         {EIO, FileErrorCause::kHardIO},
      {EBADF, FileErrorCause::kInvalidFile},       {EXDEV, FileErrorCause::kGeneric},
  };
  // EACCES and EPERM expect the same cause, as do EMFILE and ENFILE, so the errno value is printed
  // to tell which row failed.
  for (const auto& [value, cause] : cases) EXPECT_EQ(CauseFromErrno(value), cause) << value;
}

TEST(FileErrorTest, ReportReplacesPlaceholderWithPath) {
  EXPECT_EQ(FileErrorReportText(FileError(FileErrorCause::kFileNotFound, "/tmp/a b.txt")),
            u"/tmp/a b.txt：找不到文件。");
  EXPECT_EQ(FileErrorReportText(FileErrorCause::kAccessDenied, u"/out/plain3[0].swf"),
            u"/out/plain3[0].swf：拒绝访问。");
}

TEST(FileErrorTest, ReportWithoutPathNamesUntitledFile) {
  EXPECT_EQ(FileErrorReportText(FileErrorCause::kAccessDenied, u""), u"未命名文件：拒绝访问。");
}

// Whatever the cause, the report reads path, colon, cause: the path never
// runs into the words, and no placeholder is left behind.
TEST(FileErrorTest, EveryCauseNamesThePathThenTheCause) {
  // Runs one past kTooLarge, so a code outside the enumerators must still give a usable report.
  for (int code = 0; code <= static_cast<int>(FileErrorCause::kTooLarge) + 1; ++code) {
    const std::u16string text = FileErrorReportText(static_cast<FileErrorCause>(code), u"/p");
    EXPECT_TRUE(text.starts_with(u"/p：")) << code;
    // The prefix "/p：" takes 3 code units, so at least 2 more must follow as the cause.
    EXPECT_GT(text.size(), 4u) << code;
    EXPECT_EQ(text.find(u'%'), std::u16string::npos) << code;
  }
  EXPECT_EQ(AllFileErrorCauseTexts().size(), static_cast<size_t>(FileErrorCause::kTooLarge) + 1);
}

TEST(FileErrorTest, ThrownErrorCarriesCauseAndPath) {
  try {
    ThrowFileErrorFromErrno(EACCES, "/etc/x");
    FAIL();
  } catch (const FileError& error) {
    EXPECT_EQ(error.cause(), FileErrorCause::kAccessDenied);
    EXPECT_EQ(error.path(), "/etc/x");
    EXPECT_NE(std::string(error.what()).find("/etc/x"), std::string::npos);
  }
}

}  // namespace
}  // namespace pellucid
