// Handing a web address or a file to the programs the user chose for them:
// the default browser, and the program associated with a file type. Used by
// the Windows desktop program, which plays movies in the browser; on other
// systems nothing is opened and every call answers false.
//
// Nothing here runs a command line: the address or the file goes to the
// system's shell as one item, and an address that is not plain http(s) is
// refused before the system sees it.
#pragma once

#include <filesystem>
#include <string_view>

namespace pellucid {

// True for "http://" or "https://" followed by a host and then only
// printable ASCII without spaces, quotes, angle brackets, backslashes or
// the other characters a URL never holds unescaped.
bool IsWebAddress(std::string_view url);

// Opens `url` in the user's default browser; false when it is not a web
// address (IsWebAddress) or the system could not open it.
bool OpenInBrowser(std::string_view url);

// Whether some program opens files named *`extension` (with its dot:
// ".swf").
bool HasAssociatedProgram(std::u16string_view extension);

// Opens `file` with the program associated with its extension; false when
// there is none or it could not be started. REQUIRES: `file` is a data file
// the caller made (opening a program file would run it).
bool OpenWithAssociatedProgram(const std::filesystem::path& file);

}  // namespace pellucid
