// The output folder check: before movies are copied into the output folder,
// make sure it exists. Asking the user first is the caller's part.
#pragma once

#include <filesystem>
#include <string_view>

namespace pellucid {

// Syntax of an absolute Windows folder path: a drive ("C:") or a network
// path ("\\server", at least 5 characters); after those first two
// characters no control character, no two backslashes side by side and none
// of / : * ? " < > |.
bool IsValidWindowsFolderPath(std::u16string_view path);
// Syntax of an absolute POSIX folder path: "/" first, no control character,
// no two "/" side by side.
bool IsValidPosixFolderPath(std::string_view path);
// The rule of the platform the program runs on.
bool IsValidFolderPath(const std::filesystem::path& path);

// Creates `path` and every missing folder above it. False, with the reason
// in the last error, when the path is invalid (ENOTDIR) or a folder cannot
// be created.
bool CreateFolderChain(const std::filesystem::path& path);

// Whether the output folder exists.
bool OutputFolderExists(const std::filesystem::path& path);

// Makes sure the output folder exists, creating it and every missing folder
// above it. False, with the reason in the last error, when that fails.
bool EnsureOutputFolder(const std::filesystem::path& path);

}  // namespace pellucid
