// The per-user settings store.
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
// skipped. Writing a value keeps every other line of the file as it is.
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
  // Sets value `name` of `section` to `value` in the file, creating the file
  // and its folder when missing. The file is replaced whole (written under a
  // temporary name, then renamed), so a reader never sees half of it. False
  // when it could not be written, when the existing file cannot be read or is
  // not a settings file, or when a text holds a line break or NUL (which
  // would add lines of its own); the file is then left as it was.
  bool SetString(std::u16string_view section, std::u16string_view name,
                 std::u16string_view value) const;

 private:
  struct FileTag {};
  SettingsStore(FileTag, std::filesystem::path file) : file_(std::move(file)) {}

  std::filesystem::path file_;
};

// The value `name` of `section` in INI text, or nothing.
bool FindIniValue(std::string_view ini_text, std::u16string_view section, std::u16string_view name,
                  std::u16string& value);
// `ini_text` with value `name` of `section` set to `value`: the line that
// FindIniValue would read is replaced; otherwise a line is added at the end
// of the section's first block, or the section at the end of the text.
std::string SetIniValue(std::string_view ini_text, std::u16string_view section,
                        std::u16string_view name, std::u16string_view value);

}  // namespace pellucid
