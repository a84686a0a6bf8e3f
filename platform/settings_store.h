// The per-user settings store, read only.
//
// Settings live under a company key and a profile name. On POSIX each profile
// is one INI file, $XDG_CONFIG_HOME/<company>/<profile>.ini (XDG_CONFIG_HOME
// defaults to ~/.config); an empty profile name means the company's own file,
// $XDG_CONFIG_HOME/<company>.ini. The file is UTF-8 (a byte-order mark is
// skipped):
//
//   Lang.name=English (translated)     <- values of the empty section
//   [Section]                          <- values of section "Section"
//   Key = value
//
// Blank lines and lines starting with ";" or "#" are comments. Blanks around
// names and values are dropped. Section and value names compare ignoring the
// case of A-Z; the first of two equal names counts. Lines in another form are
// skipped. Nothing here writes a settings file.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace pellucid {

// Where the settings of one program live: the company key and the profile.
struct SettingsLocation {
  std::u16string company;
  std::u16string profile;
};

// The INI file for `location`. Separators and NULs in the names are replaced
// by "_", so a name read from an outside file cannot point elsewhere.
std::filesystem::path SettingsFilePath(const SettingsLocation& location);

class SettingsStore {
 public:
  // The store of a fixed location: there is no store without one.
  explicit SettingsStore(const SettingsLocation& location);
  // A store that reads the given file (tests, portable installations).
  static SettingsStore AtFile(std::filesystem::path file);

  const std::filesystem::path& file() const { return file_; }

  // The value `name` of `section` (empty = the top of the file), read from
  // the file at this call; `fallback` when the file or the value is missing.
  std::u16string GetString(std::u16string_view section, std::u16string_view name,
                           std::u16string_view fallback) const;

 private:
  struct FileTag {};
  SettingsStore(FileTag, std::filesystem::path file) : file_(std::move(file)) {}

  std::filesystem::path file_;
};

// The value `name` of `section` in INI text, or nothing.
bool FindIniValue(std::string_view ini_text, std::u16string_view section, std::u16string_view name,
                  std::u16string& value);

}  // namespace pellucid
