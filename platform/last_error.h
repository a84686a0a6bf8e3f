// The calling thread's last system error, and the words for it.
//
// On POSIX the last error is errno: operations that fail leave it there, and
// code that wants to report a failure of its own (an invalid folder path, for
// instance) sets it with SetLastErrorNumber. "The folder name is invalid"
// is ENOTDIR here.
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

// Removes one trailing "\r\n" pair, if there is one.
std::u16string_view DropOneTrailingLineBreak(std::u16string_view text);

}  // namespace pellucid
