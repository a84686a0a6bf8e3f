/*
 * Turns a system error number and a path into a SystemError value, and such a value into a thrown
 * FileError.
 */
#include "platform/system_error.h"

#include "platform/last_error.h"
#include "platform/utf.h"

namespace pellucid {

SystemError LastSystemError(const std::filesystem::path& path) {
  // The number is read before SystemErrorOf copies the path, since that copy may allocate and
  // disturb it.
  return SystemErrorOf(GetLastErrorNumber(), path);
}

SystemError SystemErrorOf(int code, const std::filesystem::path& path) {
  SystemError error;
  // A call that failed without saying why still failed.
  error.cause = code == 0 ? FileErrorCause::kGeneric : CauseOfErrorNumber(code);
  error.code = code;
  error.path = path;
  return error;
}

void ThrowFileError(const SystemError& error) {
  throw FileError(error.cause, error.path,
                  error.code == 0 ? std::string() : Utf16ToUtf8(ErrorNumberText(error.code)));
}

}  // namespace pellucid
