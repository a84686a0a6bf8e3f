// The output folder check: before movies are copied into the output folder,
// make sure it exists, asking the user before creating it and telling them
// when that fails.
#pragma once

#include <filesystem>
#include <initializer_list>
#include <string_view>

#include "platform/message_box.h"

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

// Makes sure the output folder exists. With `ask` set the user is asked
// (string 104) before it is created and told (string 105) when that fails;
// without it a failure is silent and its reason stays in the last error.
bool EnsureOutputFolder(const std::filesystem::path& path, bool ask);

// An error box: string `id`, its "%s" filled with the last error's text.
void ShowLastErrorMessage(int id);
// A message box: string `id` with its "%s" filled in order by `arguments`.
MessageAnswer ShowFormattedMessage(MessageButtons buttons, MessageIcon icon, int id,
                                   std::initializer_list<std::u16string_view> arguments);

}  // namespace pellucid
