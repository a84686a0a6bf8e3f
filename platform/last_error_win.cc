/*
 * The Windows side of the last-error functions: it reads and sets the calling thread's error code,
 * turns a code into text and sorts codes into two independent groupings, ErrorReason and
 * FileErrorCause. Codes travel as int and are cast back to DWORD before they are used. The text
 * comes from SystemMessage; ErrorNumberText then shortens and trims it, or falls back to the bare
 * number when the system has no message.
 */
#include "platform/last_error.h"

#include <windows.h>

#include "platform/system_error.h"
#include "platform/utf.h"

namespace pellucid {
namespace {

constexpr size_t kMaxErrorTextLength = 255;

// Codes that mingw-w64's winerror.h does not name.
constexpr DWORD kErrorDirectoryNotSupported = 336;
constexpr DWORD kErrorDiskQuotaExceeded = 1295;

// The system's message text for `error_number` in the user's language;
// empty when the system has none.
std::u16string SystemMessage(DWORD error_number) {
  // With FORMAT_MESSAGE_ALLOCATE_BUFFER the call stores a pointer here, which is why the address
  // of this variable is passed, cast to wchar_t*.
  wchar_t* buffer = nullptr;
  // An allocated buffer, so a text longer than the limit is cut rather than
  // lost.
  const DWORD length = ::FormatMessageW(
      FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS | FORMAT_MESSAGE_ALLOCATE_BUFFER,
      nullptr, error_number, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
  std::u16string text;
  // wchar_t is 16 bits wide on Windows, so the units are taken over unchanged. The copy must be
  // made before LocalFree releases the buffer.
  if (length > 0 && buffer != nullptr)
    text.assign(reinterpret_cast<const char16_t*>(buffer), length);
  if (buffer != nullptr) ::LocalFree(buffer);
  return text;
}

}  // namespace

int GetLastErrorNumber() {
  // A code above INT_MAX comes out negative; the cast back to DWORD restores it.
  return static_cast<int>(::GetLastError());
}

void SetLastErrorNumber(int error_number) {
  ::SetLastError(static_cast<DWORD>(error_number));
}

std::u16string_view DropOneTrailingLineBreak(std::u16string_view text) {
  if (text.ends_with(u"\r\n")) text.remove_suffix(2);
  return text;
}

std::u16string ErrorNumberText(int error_number) {
  std::u16string text = SystemMessage(static_cast<DWORD>(error_number));
  // A code without a message, say 123456, gives "(123456)".
  if (text.empty()) {
    std::string number = "(";
    number += std::to_string(error_number);
    number += ')';
    return Utf8ToUtf16(number);
  }
  // The limit is applied before the line break is dropped, so a CR LF within the first 255 units
  // counts towards it.
  if (text.size() > kMaxErrorTextLength) text.resize(kMaxErrorTextLength);
  return std::u16string(DropOneTrailingLineBreak(text));
}

ErrorReason ReasonOfErrorNumber(int error_number) {
  switch (static_cast<DWORD>(error_number)) {
    case ERROR_ACCESS_DENIED:
    case ERROR_PRIVILEGE_NOT_HELD:
      return ErrorReason::kAccessDenied;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
    case kErrorDiskQuotaExceeded:
      return ErrorReason::kNoSpace;
    // Write protection is a reason of its own here, while CauseOfErrorNumber counts it as access
    // denied.
    case ERROR_WRITE_PROTECT:
      return ErrorReason::kReadOnly;
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE:
    case ERROR_BAD_NETPATH:
    case ERROR_DIRECTORY:  // a file stands where a folder is needed
      return ErrorReason::kNotFound;
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
      return ErrorReason::kNameTaken;
    case kErrorDirectoryNotSupported:
      return ErrorReason::kIsFolder;
    case ERROR_FILENAME_EXCED_RANGE:
      return ErrorReason::kNameTooLong;
    default:
      return ErrorReason::kOther;
  }
}

int InvalidFolderNameErrorNumber() {
  return ERROR_DIRECTORY;
}

// The grouping differs from ReasonOfErrorNumber: ERROR_FILENAME_EXCED_RANGE and ERROR_DIRECTORY
// are both a bad path here, but a name too long and a missing folder there.
FileErrorCause CauseOfErrorNumber(int code) {
  switch (static_cast<DWORD>(code)) {
    case ERROR_SUCCESS:
      return FileErrorCause::kNone;
    case ERROR_FILE_NOT_FOUND:
      return FileErrorCause::kFileNotFound;
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE:
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_PATHNAME:
    case ERROR_INVALID_NAME:
    case ERROR_DIRECTORY:
    case ERROR_FILENAME_EXCED_RANGE:
      return FileErrorCause::kBadPath;
    case ERROR_TOO_MANY_OPEN_FILES:
      return FileErrorCause::kTooManyOpenFiles;
    case ERROR_ACCESS_DENIED:
    case ERROR_PRIVILEGE_NOT_HELD:
    case ERROR_WRITE_PROTECT:
      return FileErrorCause::kAccessDenied;
    case ERROR_INVALID_HANDLE:
      return FileErrorCause::kInvalidFile;
    case ERROR_CURRENT_DIRECTORY:
      return FileErrorCause::kRemoveCurrentDir;
    case ERROR_CANNOT_MAKE:
      return FileErrorCause::kDirectoryFull;
    case ERROR_SEEK:
    case ERROR_NEGATIVE_SEEK:
      return FileErrorCause::kBadSeek;
    case ERROR_NOT_READY:
    case ERROR_CRC:
    case ERROR_SECTOR_NOT_FOUND:
    case ERROR_WRITE_FAULT:
    case ERROR_READ_FAULT:
    case ERROR_GEN_FAILURE:
    case ERROR_IO_DEVICE:
      return FileErrorCause::kHardIO;
    case ERROR_SHARING_VIOLATION:
      return FileErrorCause::kSharingViolation;
    case ERROR_LOCK_VIOLATION:
    case ERROR_DRIVE_LOCKED:
      return FileErrorCause::kLockViolation;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
    case kErrorDiskQuotaExceeded:
      return FileErrorCause::kDiskFull;
    case ERROR_HANDLE_EOF:
      return FileErrorCause::kEndOfFile;
    // Codes for a name already taken also end here, although ReasonOfErrorNumber tells them apart.
    default:
      return FileErrorCause::kGeneric;
  }
}

std::u16string GetLastErrorText() {
  // Taken first, since the system calls made while building the text may set a new last error.
  const int error_number = GetLastErrorNumber();
  return ErrorNumberText(error_number);
}

}  // namespace pellucid
