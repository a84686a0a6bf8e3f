// Failures as the desktop program words them, in the language in force.
#pragma once

#include <string>

namespace pellucid {

class FileError;

// The report of `error`: its cause's text translated first, then the path
// put into it, so that no path is ever looked up as a source text.
std::u16string TranslatedFileErrorText(const FileError& error);

}  // namespace pellucid
