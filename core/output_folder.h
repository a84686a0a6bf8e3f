// The output folder check: before movies are copied into the output folder,
// make sure it exists. Asking the user first is the caller's part.
#pragma once

#include <filesystem>
#include <string_view>
#include <system_error>

namespace pellucid {

// Syntax of an absolute Windows folder path: a drive ("C:") or a network
// path ("\\server", at least 5 characters); after those first two
// characters no control character, no two backslashes side by side and none
// of / : * ? " < > |.
bool IsValidWindowsFolderPath(std::u16string_view path);
// Syntax of an absolute POSIX folder path: "/" first and no control
// character. Repeated "/" are legal: they stand for one.
bool IsValidPosixFolderPath(std::string_view path);
// The rule of the platform the program runs on.
bool IsValidFolderPath(const std::filesystem::path& path);

// The folder a user typed into the output folder field, as a path: "~"
// and "~/..." start at `home`, a relative path at `base` (the folder of the
// opened projector). Empty when the path cannot be made absolute: "~" with
// no home, a relative path with no base, or "~user" (other users' homes are
// not looked up).
std::filesystem::path ResolveTypedFolder(const std::filesystem::path& typed,
                                         const std::filesystem::path& home,
                                         const std::filesystem::path& base);

// The user's home folder ($HOME; %USERPROFILE% on Windows), or empty.
std::filesystem::path HomeFolder();

// Whether the output folder exists.
bool OutputFolderExists(const std::filesystem::path& path);

// Makes sure the output folder exists, creating it and every missing folder
// above it. No error (false) when the folder is there; otherwise the error
// of the step that failed, taken as it failed (the system's error number):
// InvalidFolderNameErrorNumber() when the path is not
// a valid folder path, else the system's error for the folder it could not
// create.
[[nodiscard]] std::error_code CreateOutputFolder(const std::filesystem::path& path);

}  // namespace pellucid
