// The per-user settings store.
//
// Settings live under a company key and a profile name, as named values in
// sections; the empty section holds the profile's own values.
//
// On Windows the store is the registry key
// HKEY_CURRENT_USER\Software\<company>\<profile> (an empty profile name
// means the company's key itself): a value of the empty section is a value
// of that key, a value of section S a value of its subkey S. Values are
// strings (REG_SZ); a value of another type counts as missing. A "\" or
// NUL in the company, profile or section name is replaced by "_", so that
// no name opens a key elsewhere.
//
// On POSIX each profile is one INI file, $XDG_CONFIG_HOME/<company>/<profile>.ini
// (XDG_CONFIG_HOME defaults to ~/.config); an empty profile name means the
// company's own file, $XDG_CONFIG_HOME/<company>.ini. A store can also be
// given its INI file (AtFile), on either system. The file is UTF-8 (a
// byte-order mark is skipped):
//
//   Lang.name=English (translated)     <- values of the empty section
//   [Section]                          <- values of section "Section"
//   Key = value
//
// Blank lines and lines starting with ";" or "#" are comments. Blanks around
// names and values are dropped. Section and value names compare ignoring the
// case of A-Z (the registry ignores case more widely); the first of two equal
// names counts. Lines in another form are skipped. Writing a value keeps
// every other line of the file as it is.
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

// The INI file for `location`: on POSIX the store's own file (above); on
// Windows, where the store is the registry, the same names under %APPDATA%,
// for a store that is kept in a file. Separators, NULs (and on Windows the
// other characters a file name cannot hold) in the names are replaced by
// "_", so a name read from an outside file cannot point elsewhere. Empty
// when the base folder is unknown.
std::filesystem::path SettingsFilePath(const SettingsLocation& location);

class SettingsStore {
 public:
  // The system's store of a fixed location (the registry key on Windows,
  // the INI file on POSIX): there is no store without one.
  explicit SettingsStore(const SettingsLocation& location);
  // A store that reads the given INI file (tests, portable installations).
  static SettingsStore AtFile(std::filesystem::path file);

  // The INI file of the store; empty for a store in the registry.
  const std::filesystem::path& file() const { return file_; }

  // The value `name` of `section` (empty = the top of the file, the key's
  // own values), read from the store at this call; `fallback` when the store
  // or the value is missing.
  std::u16string GetString(std::u16string_view section, std::u16string_view name,
                           std::u16string_view fallback) const;
  // Sets value `name` of `section` to `value`, creating the file and its
  // folder, or the keys, when missing. A file is replaced whole (written
  // under a temporary name, then renamed), so a reader never sees half of
  // it. False when it could not be written, when the existing file cannot be
  // read or is not a settings file, or when a text holds a line break or NUL
  // (which would add lines of its own); the store is then left as it was.
  bool SetString(std::u16string_view section, std::u16string_view name,
                 std::u16string_view value) const;

 private:
  struct FileTag {};
  SettingsStore(FileTag, std::filesystem::path file) : file_(std::move(file)) {}

  std::filesystem::path file_;
  // Windows: the key under HKEY_CURRENT_USER when the store is the
  // registry, else empty.
  std::u16string registry_key_;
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
