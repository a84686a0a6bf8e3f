// The system's own dialogs for choosing a projector and an output folder
// (the common item dialog), in the language of the catalogue's texts.
#pragma once

#include <windows.h>

#include <filesystem>
#include <optional>
#include <string>

namespace pellucid::win32 {

// One existing file (or, typed by name, a bundle folder) opened from
// `start_folder` (empty: the system's choice); nothing when cancelled.
std::optional<std::filesystem::path> AskForProjector(HWND owner,
                                                     const std::filesystem::path& start_folder);

// A folder with a file-system path, the dialog titled `title` and opened at
// `start_folder`; nothing when cancelled.
std::optional<std::filesystem::path> AskForFolder(HWND owner, const std::u16string& title,
                                                  const std::filesystem::path& start_folder);

}  // namespace pellucid::win32
