#include "platform/last_error.h"

#include <cerrno>
#include <cstring>

#include "platform/system_error.h"
#include "platform/utf.h"

namespace pellucid {
namespace {

constexpr size_t kMaxErrorTextLength = 255;

}  // namespace

int GetLastErrorNumber() {
  return errno;
}

void SetLastErrorNumber(int error_number) {
  errno = error_number;
}

std::u16string_view DropOneTrailingLineBreak(std::u16string_view text) {
  if (text.ends_with(u"\r\n")) text.remove_suffix(2);
  return text;
}

std::u16string ErrorNumberText(int error_number) {
  // strerrordesc_np tells "no text" apart from glibc's "Unknown error N".
  if (::strerrordesc_np(error_number) == nullptr) {
    std::string text = "(";  // built in steps: GCC 12 misreports a -Wrestrict overlap otherwise
    text += std::to_string(error_number);
    text += ')';
    return Utf8ToUtf16(text);
  }
  char buffer[512];
  // The GNU strerror_r returns the text, in the user's language when the
  // program has set its locale.
  const char* text = ::strerror_r(error_number, buffer, sizeof buffer);
  std::u16string wide = Utf8ToUtf16(text);
  if (wide.size() > kMaxErrorTextLength) wide.resize(kMaxErrorTextLength);
  return std::u16string(DropOneTrailingLineBreak(wide));
}

ErrorReason ReasonOfErrorNumber(int error_number) {
  switch (error_number) {
    case EACCES:
    case EPERM:
      return ErrorReason::kAccessDenied;
    case ENOSPC:
    case EDQUOT:
      return ErrorReason::kNoSpace;
    case EROFS:
      return ErrorReason::kReadOnly;
    case ENOENT:
    case ENOTDIR:
      return ErrorReason::kNotFound;
    case EEXIST:
      return ErrorReason::kNameTaken;
    case EISDIR:
      return ErrorReason::kIsFolder;
    case ENAMETOOLONG:
      return ErrorReason::kNameTooLong;
    default:
      return ErrorReason::kOther;
  }
}

int InvalidFolderNameErrorNumber() {
  return ENOTDIR;
}

FileErrorCause CauseOfErrorNumber(int code) {
  return CauseFromErrno(code);
}

std::u16string GetLastErrorText() {
  const int error_number = GetLastErrorNumber();
  return ErrorNumberText(error_number);
}

}  // namespace pellucid
