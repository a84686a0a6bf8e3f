// Failures as the desktop program words them, in the language in force:
// the file error reports, and the reason a system call gave, which the
// program says in its own texts wherever it has one.
#pragma once

#include <string>

namespace pellucid {

class FileError;

// The report of `error`: its cause's text translated first, then the path
// put into it, so that no path is ever looked up as a source text.
std::u16string TranslatedFileErrorText(const FileError& error);

// Why a system call failed with `error_number`: the program's own text for
// the common reasons, the system's text for the rest.
std::u16string ErrorReasonText(int error_number);

}  // namespace pellucid
