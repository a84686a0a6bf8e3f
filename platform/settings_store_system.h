// The INI file side of the settings store, shared by both systems
// (settings_ini.cc), and the file calls it needs from each system
// (settings_store_posix.cc, settings_store_win.cc).
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

namespace pellucid::settings_store_system {

// Portable: the INI file store behind SettingsStore::GetString and
// SetString (settings_store.h says what they do).
std::u16string GetIniFileString(const std::filesystem::path& file, std::u16string_view section,
                                std::u16string_view name, std::u16string_view fallback);
bool SetIniFileString(const std::filesystem::path& file, std::u16string_view section,
                      std::u16string_view name, std::u16string_view value);
// Whether a text would add lines of its own to an INI file.
bool HoldsLineBreak(std::u16string_view text);

// Per system:
enum class FileRead {
  kRead,     // `bytes` holds the file
  kMissing,  // no file of that name, nor a folder above it
  kFailed,   // it cannot be read, is not a regular file or is over the size
};
FileRead ReadSmallFile(const std::filesystem::path& file, std::size_t max_size, std::string& bytes);
// Creates `folder` and every missing folder above it; true when it exists.
bool CreateFolders(const std::filesystem::path& folder);
// Writes `bytes` beside `file` under a name of this process, then renames it
// over `file`, so a reader sees the old file or the new one, never half.
bool ReplaceFileWhole(const std::filesystem::path& file, const std::string& bytes);

}  // namespace pellucid::settings_store_system
