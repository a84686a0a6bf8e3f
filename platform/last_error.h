// The calling thread's last system error, and the words for it.
//
// On POSIX the last error is errno: operations that fail leave it there, and
// code that wants to report a failure of its own sets it with
// SetLastErrorNumber. Code that needs the error later takes it as a value
// right after the failing call, before anything else can change it.
#pragma once

#include <string>
#include <string_view>

namespace pellucid {

int GetLastErrorNumber();
void SetLastErrorNumber(int error_number);

// The system's text for `error_number`: at most 255 characters, "(%d)" with
// the number when the system has no text for it, and one trailing CR LF
// removed.
std::u16string ErrorNumberText(int error_number);

// ErrorNumberText of the last error, taken before anything can change it.
std::u16string GetLastErrorText();

// The common reasons for which a file or folder operation fails, for a
// program that words them in its own texts rather than in the system's.
enum class ErrorReason {
  kOther,         // left to the system's own text
  kAccessDenied,  // EACCES, EPERM
  kNoSpace,       // ENOSPC, EDQUOT
  kReadOnly,      // EROFS
  kNotFound,      // ENOENT, ENOTDIR
  kNameTaken,     // EEXIST: a file already has the name a folder needs
  kIsFolder,      // EISDIR
  kNameTooLong,   // ENAMETOOLONG
};

ErrorReason ReasonOfErrorNumber(int error_number);

// The error number that says a folder name is not valid (ENOTDIR on POSIX,
// ERROR_DIRECTORY on Windows).
int InvalidFolderNameErrorNumber();

// Removes one trailing "\r\n" pair, if there is one.
std::u16string_view DropOneTrailingLineBreak(std::u16string_view text);

}  // namespace pellucid
