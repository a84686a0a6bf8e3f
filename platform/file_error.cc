/*
 * Turns errno values into cause codes, throws them as FileError and builds the texts that describe
 * them. One failure yields two texts: what() holds the path and the detail for logs, while the
 * user's report is made from the cause and the path. The report is found by using the cause code
 * as an index into a table, so the table's order and the enum's values must change together.
 */
#include "platform/file_error.h"

#include <cerrno>
#include <cstring>

#include "platform/utf.h"

namespace pellucid {
namespace {

// String entries 61856..61870 and the program's own, indexed by cause code. Each names the path
// first and says what went wrong after a full-width colon, so a path that
// ends in anything at all cannot run into the words.
constexpr std::u16string_view kCauseTexts[] = {
    u"%1：未发生错误。",
    u"%1：访问时发生了未知错误。",
    u"%1：找不到文件。",
    u"%1：含有错误路径。",
    u"%1：打开的文件太多，无法打开。",
    u"%1：拒绝访问。",
    u"%1：文件句柄无效。",
    u"%1：是当前目录，无法删除。",
    u"%1：目录已满，无法创建。",
    u"%1：文件定位失败。",
    u"%1：存取时发生硬件 I/O 错误。",
    u"%1：存取时发生共享错误。",
    u"%1：存取时发生锁定错误。",
    u"%1：存取时磁盘已满。",
    u"%1：试图存取超过文件结尾的部分。",
    u"%1：文件太大（2 GiB 或以上），不支持。",
};

std::string DescribeForLog(FileErrorCause cause, const std::filesystem::path& path,
                           const std::string& detail) {
  std::string text = path.string();
  text += ": ";
  // Without a detail the code stands in: cause 13 for /a gives "/a: file error (cause 13)".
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
    // Unlisted values, ENOTDIR for example, are reported as an unknown error.
    default:
      return FileErrorCause::kGeneric;
  }
}

void ThrowFileErrorFromErrno(int errno_value, const std::filesystem::path& path) {
  throw FileError(CauseFromErrno(errno_value), path, std::strerror(errno_value));
}

std::u16string_view FileErrorCauseText(FileErrorCause cause) {
  auto index = static_cast<size_t>(cause);
  // The table covers codes 0 to 15. A negative code turns into a huge index in the cast, so this
  // one comparison catches it too.
  if (index >= std::size(kCauseTexts)) index = static_cast<size_t>(FileErrorCause::kGeneric);
  return kCauseTexts[index];
}

std::span<const std::u16string_view> AllFileErrorCauseTexts() {
  return kCauseTexts;
}

std::u16string FillFileErrorText(std::u16string_view cause_text, std::u16string_view path,
                                 std::u16string_view untitled_text) {
  std::u16string text(cause_text);
  const std::u16string_view shown = path.empty() ? untitled_text : path;
  // The search resumes behind the inserted path. With the path "a%1" put in at position 0, it goes
  // on at position 3, so the path's own "%1" stays as it is and the loop ends.
  for (size_t at = text.find(u"%1"); at != std::u16string::npos;
       at = text.find(u"%1", at + shown.size())) {
    text.replace(at, 2, shown);
  }
  return text;
}

std::u16string FileErrorReportText(FileErrorCause cause, const std::u16string& path) {
  return FillFileErrorText(FileErrorCauseText(cause), path, kUntitledFileText);
}

std::u16string FileErrorReportText(const FileError& error) {
  return FileErrorReportText(error.cause(), PathToUtf16(error.path()));
}

}  // namespace pellucid
