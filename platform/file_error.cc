#include "platform/file_error.h"

#include <cerrno>
#include <cstring>

#include "platform/utf.h"

namespace pellucid {
namespace {

// String entries 61856..61870, indexed by cause code.
constexpr const char16_t* kCauseTexts[] = {
    u"未发生错误。",
    u"在对 %1 进行连接时发生了未知錯誤。",
    u"没有找到%1。",
    u"%1 含有错误路径。",
    u"打开太多文件无法打开%1。",
    u"%1连接被拒绝。",
    u"错误的文件处理无法链接%1。",
    u"因%1是当前目录无法删除。",
    u"目录已满无法创建%。",
    u"对 %1 进行寻找失败。",
    u"存取 %1 时发生硬件 I/O 错误。",
    u"存取 %1 时发生共享错误。",
    u"存取 %1 时发生锁定错误。",
    u"存取 %1 时磁盘已满。",
    u"试图存取超过%1结尾的部份。",
};

// String entry 61446, shown in place of a missing path.
constexpr const char16_t* kUntitledFile = u"未命名文件";

std::string DescribeForLog(FileErrorCause cause, const std::filesystem::path& path,
                           const std::string& detail) {
  std::string text = path.string();
  text += ": ";
  text += detail.empty() ? "file error (cause " + std::to_string(static_cast<int>(cause)) + ")"
                         : detail;
  return text;
}

}  // namespace

FileError::FileError(FileErrorCause cause, std::filesystem::path path, std::string detail)
    : std::runtime_error(DescribeForLog(cause, path, detail)),
      cause_(cause),
      path_(std::move(path)),
      detail_(std::move(detail)) {}

FileErrorCause CauseFromErrno(int errno_value) {
  switch (errno_value) {
    case 0:
      return FileErrorCause::kNone;
    case ENOENT:
      return FileErrorCause::kFileNotFound;
    case ENAMETOOLONG:
      return FileErrorCause::kBadPath;
    case EACCES:
    case EPERM:
    case EISDIR:  // what Windows says when a folder is opened as a file
      return FileErrorCause::kAccessDenied;
    case EMFILE:
    case ENFILE:
      return FileErrorCause::kTooManyOpenFiles;
    case ENOSPC:
      return FileErrorCause::kDiskFull;
    case EIO:
      return FileErrorCause::kHardIO;
    case EBADF:
      return FileErrorCause::kInvalidFile;
    default:
      return FileErrorCause::kGeneric;
  }
}

void ThrowFileErrorFromErrno(int errno_value, const std::filesystem::path& path) {
  throw FileError(CauseFromErrno(errno_value), path, std::strerror(errno_value));
}

std::u16string FileErrorReportText(FileErrorCause cause, const std::u16string& path) {
  auto index = static_cast<size_t>(cause);
  if (index >= std::size(kCauseTexts)) index = static_cast<size_t>(FileErrorCause::kGeneric);
  std::u16string text = kCauseTexts[index];
  const std::u16string shown = path.empty() ? std::u16string(kUntitledFile) : path;
  for (size_t at = text.find(u"%1"); at != std::u16string::npos;
       at = text.find(u"%1", at + shown.size())) {
    text.replace(at, 2, shown);
  }
  return text;
}

std::u16string FileErrorReportText(const FileError& error) {
  return FileErrorReportText(error.cause(), PathToUtf16(error.path()));
}

}  // namespace pellucid
