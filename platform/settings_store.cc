/*
 * Looks up values in the user's INI file on POSIX. A location is turned into a path once, when the
 * store is made; each lookup then reads the file anew and scans it, so a change made by another
 * process shows at the next call. An unknown base folder, an unreadable or oversized file and an
 * absent name all end in the caller's fallback.
 */
#include "platform/settings_store.h"

#include <cstdlib>
#include <fstream>
#include <iterator>

#include "platform/utf.h"

namespace pellucid {
namespace {

// A settings file is a few lines; anything larger is not one of ours.
constexpr std::uintmax_t kMaxSettingsFileSize = 1 << 20;

std::filesystem::path ConfigHome() {
  // XDG: a relative XDG_CONFIG_HOME is invalid and must be ignored.
  if (const char* config = std::getenv("XDG_CONFIG_HOME"); config && config[0] == '/') {
    return config;
  }
  const char* home = std::getenv("HOME");
  if (home == nullptr || home[0] == '\0') return {};
  return std::filesystem::path(home) / ".config";
}

// Replacing single bytes cannot damage UTF-8 text, since the bytes of a multi-byte character are
// all 0x80 or above.
std::string SafeFileName(std::u16string_view name) {
  std::string utf8 = Utf16ToUtf8(name);
  for (char& c : utf8) {
    if (c == '/' || c == '\\' || c == '\0') c = '_';
  }
  return utf8;
}

std::string_view Trim(std::string_view text) {
  const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  return text;
}

bool SameName(std::string_view utf8, std::u16string_view name) {
  const std::u16string wide = Utf8ToUtf16(utf8);
  if (wide.size() != name.size()) return false;
  const auto lower = [](char16_t c) { return c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c; };
  for (size_t i = 0; i < wide.size(); ++i) {
    if (lower(wide[i]) != lower(name[i])) return false;
  }
  return true;
}

std::string ReadSmallFile(const std::filesystem::path& file) {
  std::error_code error;
  const auto size = std::filesystem::file_size(file, error);
  // The error_code overload reports a missing file without throwing. Empty text stands for failure
  // here, and a search in it finds nothing.
  if (error || size > kMaxSettingsFileSize) return {};
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

std::filesystem::path SettingsFilePath(const SettingsLocation& location) {
  const std::filesystem::path home = ConfigHome();
  if (home.empty()) return {};
  // Company "a/b" with profile "c" gives a_b/c.ini under the base folder; with an empty profile it
  // gives a_b.ini.
  if (location.profile.empty()) return home / (SafeFileName(location.company) + ".ini");
  return home / SafeFileName(location.company) / (SafeFileName(location.profile) + ".ini");
}

SettingsStore::SettingsStore(const SettingsLocation& location)
    : file_(SettingsFilePath(location)) {}

SettingsStore SettingsStore::AtFile(std::filesystem::path file) {
  return SettingsStore(FileTag{}, std::move(file));
}

std::u16string SettingsStore::GetString(std::u16string_view section, std::u16string_view name,
                                        std::u16string_view fallback) const {
  std::u16string value;
  // A name with nothing after its "=" counts as found, so it yields an empty string and not the
  // fallback.
  if (file_.empty() || !FindIniValue(ReadSmallFile(file_), section, name, value)) {
    return std::u16string(fallback);
  }
  return value;
}

bool FindIniValue(std::string_view ini_text, std::u16string_view section, std::u16string_view name,
                  std::u16string& value) {
  if (ini_text.starts_with("\xEF\xBB\xBF")) ini_text.remove_prefix(3);
  // Lines before the first header belong to the empty section, so a search for that one starts
  // inside it.
  bool in_section = section.empty();
  while (!ini_text.empty()) {
    const size_t end = ini_text.find('\n');
    const std::string_view line = Trim(ini_text.substr(0, end));
    ini_text.remove_prefix(end == std::string_view::npos ? ini_text.size() : end + 1);
    if (line.empty() || line.front() == ';' || line.front() == '#') continue;
    if (line.front() == '[') {
      // A header without its closing bracket still ends the current section, and the lines below
      // it are skipped until a header matches.
      in_section = line.back() == ']' && SameName(Trim(line.substr(1, line.size() - 2)), section);
      continue;
    }
    const size_t equals = line.find('=');
    if (!in_section || equals == std::string_view::npos) continue;
    if (SameName(Trim(line.substr(0, equals)), name)) {
      value = Utf8ToUtf16(Trim(line.substr(equals + 1)));
      return true;
    }
  }
  return false;
}

}  // namespace pellucid
