#include "platform/file_error.h"

#include <gtest/gtest.h>

#include <cerrno>

namespace pellucid {
namespace {

TEST(FileErrorTest, MapsErrnoToCauses) {
  const std::pair<int, FileErrorCause> cases[] = {
      {ENOENT, FileErrorCause::kFileNotFound},   {ENAMETOOLONG, FileErrorCause::kBadPath},
      {EACCES, FileErrorCause::kAccessDenied},   {EPERM, FileErrorCause::kAccessDenied},
      {EMFILE, FileErrorCause::kTooManyOpenFiles}, {ENFILE, FileErrorCause::kTooManyOpenFiles},
      {ENOSPC, FileErrorCause::kDiskFull},       {EIO, FileErrorCause::kHardIO},
      {EBADF, FileErrorCause::kInvalidFile},     {EXDEV, FileErrorCause::kGeneric},
  };
  for (const auto& [value, cause] : cases) EXPECT_EQ(CauseFromErrno(value), cause) << value;
}

TEST(FileErrorTest, ReportReplacesPlaceholderWithPath) {
  EXPECT_EQ(FileErrorReportText(FileError(FileErrorCause::kFileNotFound, "/tmp/a b.txt")),
            u"没有找到/tmp/a b.txt。");
  EXPECT_EQ(FileErrorReportText(FileErrorCause::kHardIO, u"/x"), u"存取 /x 时发生硬件 I/O 错误。");
}

TEST(FileErrorTest, ReportWithoutPathNamesUntitledFile) {
  EXPECT_EQ(FileErrorReportText(FileErrorCause::kAccessDenied, u""), u"未命名文件连接被拒绝。");
}

TEST(FileErrorTest, FolderFullTextHasNoPlaceholderAndStaysUnchanged) {
  EXPECT_EQ(FileErrorReportText(FileErrorCause::kDirectoryFull, u"/x"), u"目录已满无法创建%。");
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
