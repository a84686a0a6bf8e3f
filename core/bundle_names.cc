#include "core/bundle_names.h"

#include <algorithm>

#include "platform/utf.h"

namespace pellucid {
namespace {

char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return LowerAscii(x) == LowerAscii(y);
         });
}

// Whether `text` ends in `suffix` (ignoring case) after at least one other
// character.
bool EndsWithIgnoringCase(std::string_view text, std::string_view suffix) {
  return text.size() > suffix.size() &&
         EqualsIgnoringCase(text.substr(text.size() - suffix.size()), suffix);
}

}  // namespace

std::filesystem::path WithoutTrailingSeparators(const std::filesystem::path& path) {
  std::filesystem::path trimmed = path;
  while (!trimmed.has_filename() && trimmed.has_relative_path()) trimmed = trimmed.parent_path();
  return trimmed.empty() ? path : trimmed;
}

bool HasBundleExtension(std::string_view name) { return EndsWithIgnoringCase(name, ".app"); }

bool HasBundleName(const std::filesystem::path& path) {
  return HasBundleExtension(PathToUtf8(WithoutTrailingSeparators(path).filename()));
}

bool HasSwfName(std::string_view name) { return EndsWithIgnoringCase(name, ".swf"); }

bool IsMainMovieName(std::string_view file_name) {
  return EqualsIgnoringCase(file_name, kBundleMainMovie);
}

bool ListedBefore(std::string_view a, std::string_view b) {
  const bool a_main = IsMainMovieName(a), b_main = IsMainMovieName(b);
  if (a_main != b_main) return a_main;
  return a < b;
}

void SortBundleMovies(std::vector<std::string>& names) {
  std::sort(names.begin(), names.end(), ListedBefore);
}

std::optional<std::string> UsableBundleName(std::string_view name) {
  constexpr size_t kLongest = 200;
  constexpr std::string_view kRefused = "/\\:*?\"<>|";
  if (name.empty() || name.size() > kLongest || name == "." || name == "..") return std::nullopt;
  for (const char c : name) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7f || kRefused.find(c) != std::string_view::npos) {
      return std::nullopt;
    }
  }
  const auto at_edge = [](char c) { return c == ' ' || c == '.'; };
  if (at_edge(name.front()) || at_edge(name.back())) return std::nullopt;
  return std::string(name);
}

std::string BundleFolderBaseName(std::string_view folder_name) {
  if (HasBundleExtension(folder_name)) folder_name.remove_suffix(4);
  return std::string(folder_name);
}

}  // namespace pellucid
