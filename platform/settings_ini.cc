/*
 * Reads and writes named values in INI text and in the files that hold it. A lookup loads the
 * whole file and scans it line by line; a change loads the file, builds the complete new text in
 * memory and hands that over to replace the file, so nothing is edited in place. Both scans share
 * the same trimming and name comparison, and must keep agreeing on which line counts as the match.
 */
#include <algorithm>
#include <optional>
#include <string>

#include "platform/settings_store.h"
#include "platform/settings_store_system.h"
#include "platform/utf.h"

namespace pellucid {
namespace {

// A settings file is a few lines; anything larger is not one of ours.
constexpr std::size_t kMaxSettingsFileSize = 1 << 20;

// Carriage return counts as blank because lines are split at the line feed alone, which leaves it
// at the end of each CRLF line.
std::string_view Trim(std::string_view text) {
  const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  return text;
}

// Folds A-Z only, so "KEY" equals "key" while accented letters must match exactly.
bool SameName(std::string_view utf8, std::u16string_view name) {
  const std::u16string wide = Utf8ToUtf16(utf8);
  if (wide.size() != name.size()) return false;
  const auto lower = [](char16_t c) { return c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c; };
  for (size_t i = 0; i < wide.size(); ++i) {
    if (lower(wide[i]) != lower(name[i])) return false;
  }
  return true;
}

}  // namespace

namespace settings_store_system {

bool HoldsLineBreak(std::u16string_view text) {
  // The length 3 is spelled out because a view built from the bare literal would stop before its
  // NUL.
  return text.find_first_of(std::u16string_view(u"\r\n\0", 3)) != std::u16string_view::npos;
}

std::u16string GetIniFileString(const std::filesystem::path& file, std::u16string_view section,
                                std::u16string_view name, std::u16string_view fallback) {
  std::string bytes;
  std::u16string value;
  if (file.empty() || ReadSmallFile(file, kMaxSettingsFileSize, bytes) != FileRead::kRead ||
      !FindIniValue(bytes, section, name, value)) {
    return std::u16string(fallback);
  }
  return value;
}

bool SetIniFileString(const std::filesystem::path& file, std::u16string_view section,
                      std::u16string_view name, std::u16string_view value) {
  if (file.empty() || HoldsLineBreak(section) || HoldsLineBreak(name) || HoldsLineBreak(value)) {
    return false;
  }
  std::string text;
  // A missing file may be created, but a failed read must stop here: going on would replace
  // settings that could not be read.
  switch (ReadSmallFile(file, kMaxSettingsFileSize, text)) {
    case FileRead::kRead:
      break;
    case FileRead::kMissing:
      if (!CreateFolders(file.parent_path())) return false;
      break;
    case FileRead::kFailed:
      return false;
  }
  return ReplaceFileWhole(file, SetIniValue(text, section, name, value));
}

}  // namespace settings_store_system

SettingsStore SettingsStore::AtFile(std::filesystem::path file) {
  return SettingsStore(FileTag{}, std::move(file));
}

bool FindIniValue(std::string_view ini_text, std::u16string_view section, std::u16string_view name,
                  std::u16string& value) {
  if (ini_text.starts_with("\xEF\xBB\xBF")) ini_text.remove_prefix(3);
  bool in_section = section.empty();
  while (!ini_text.empty()) {
    const size_t end = ini_text.find('\n');
    const std::string_view line = Trim(ini_text.substr(0, end));
    // Without the npos test, end + 1 would wrap to 0 and an unterminated last line would be
    // scanned forever.
    ini_text.remove_prefix(end == std::string_view::npos ? ini_text.size() : end + 1);
    if (line.empty() || line.front() == ';' || line.front() == '#') continue;
    if (line.front() == '[') {
      // The bracket test must come first: it fails for a lone "[", so size() - 2 is not computed
      // below zero.
      in_section = line.back() == ']' && SameName(Trim(line.substr(1, line.size() - 2)), section);
      continue;
    }
    const size_t equals = line.find('=');
    if (!in_section || equals == std::string_view::npos) continue;
    if (SameName(Trim(line.substr(0, equals)), name)) {
      // Only the first "=" splits the line, so "a=b=c" gives "b=c".
      value = Utf8ToUtf16(Trim(line.substr(equals + 1)));
      return true;
    }
  }
  return false;
}

std::string SetIniValue(std::string_view ini_text, std::u16string_view section,
                        std::u16string_view name, std::u16string_view value) {
  const std::string_view bom = ini_text.starts_with("\xEF\xBB\xBF") ? "\xEF\xBB\xBF" : "";
  ini_text.remove_prefix(bom.size());
  const std::string line_to_set = Utf16ToUtf8(name) + "=" + Utf16ToUtf8(value);
  // Where a new line goes: after the last non-blank line of the section.
  std::optional<size_t> insert_at;
  bool in_section = section.empty();
  if (in_section) insert_at = 0;
  for (size_t at = 0; at < ini_text.size();) {
    const size_t end = std::min(ini_text.find('\n', at), ini_text.size());
    const std::string_view raw = ini_text.substr(at, end - at);
    const std::string_view line = Trim(raw);
    const size_t next = std::min(end + 1, ini_text.size());
    if (!line.empty() && line.front() == '[') {
      in_section = line.back() == ']' && SameName(Trim(line.substr(1, line.size() - 2)), section);
      if (in_section) insert_at = next;
    } else if (in_section && !line.empty()) {
      insert_at = next;
      const size_t equals = line.find('=');
      const bool comment = line.front() == ';' || line.front() == '#';
      if (!comment && equals != std::string_view::npos &&
          SameName(Trim(line.substr(0, equals)), name)) {
        // The text from end on still starts with the line feed, so only a carriage return has to
        // be put back.
        const std::string_view line_end = raw.ends_with('\r') ? "\r" : "";
        return std::string(bom) + std::string(ini_text.substr(0, at)) + line_to_set +
               std::string(line_end) + std::string(ini_text.substr(end));
      }
    }
    at = next;
  }
  std::string result = std::string(bom) + std::string(ini_text);
  if (!insert_at) {
    if (!ini_text.empty() && ini_text.back() != '\n') result += '\n';
    return result + "[" + Utf16ToUtf8(section) + "]\n" + line_to_set + "\n";
  }
  // Offsets in the scan leave out the byte-order mark, so its size is added back. Setting y=2 in
  // section A of "[A]\nx=1" inserts at 7, the end of the text; the character before is not a line
  // feed, so one is put in front, giving "[A]\nx=1\ny=2\n".
  const size_t position = bom.size() + *insert_at;
  std::string added = line_to_set + "\n";
  if (position > bom.size() && result[position - 1] != '\n') added.insert(added.begin(), '\n');
  result.insert(position, added);
  return result;
}

}  // namespace pellucid
