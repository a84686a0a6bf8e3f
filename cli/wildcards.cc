#include "cli/wildcards.h"

#include <algorithm>

#include "platform/file_status.h"
#include "platform/utf.h"

namespace pellucid::cli {
namespace {

char16_t FoldAsciiCase(char16_t c) {
  return c >= u'A' && c <= u'Z' ? char16_t(c - u'A' + u'a') : c;
}

std::vector<std::filesystem::path> Matches(const std::filesystem::path& input) {
  const std::u16string pattern = PathToUtf16(input.filename());
  const std::filesystem::path folder = input.parent_path();
  SystemError error;
  std::vector<std::filesystem::path> names = FolderEntries(folder.empty() ? "." : folder, error);
  std::vector<std::filesystem::path> found;
  for (const auto& name : names) {
    if (MatchesWildcard(pattern, PathToUtf16(name))) found.push_back(folder / name);
  }
  std::sort(found.begin(), found.end(),
            [](const auto& a, const auto& b) { return a.native() < b.native(); });
  return found;
}

}  // namespace

bool HasWildcard(std::u16string_view name) {
  return name.find_first_of(u"*?") != std::u16string_view::npos;
}

bool MatchesWildcard(std::u16string_view pattern, std::u16string_view name) {
  // Greedy with one backtrack point: linear in practice, never exponential.
  size_t p = 0, n = 0, star = std::u16string_view::npos, resume = 0;
  while (n < name.size()) {
    if (p < pattern.size() &&
        (pattern[p] == u'?' || FoldAsciiCase(pattern[p]) == FoldAsciiCase(name[n]))) {
      ++p, ++n;
    } else if (p < pattern.size() && pattern[p] == u'*') {
      star = p++;
      resume = n;
    } else if (star != std::u16string_view::npos) {
      p = star + 1;
      n = ++resume;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == u'*') ++p;
  return p == pattern.size();
}

std::vector<std::filesystem::path> ExpandWildcards(
    const std::vector<std::filesystem::path>& inputs) {
  std::vector<std::filesystem::path> expanded;
  for (const auto& input : inputs) {
    if (!HasWildcard(PathToUtf16(input.filename()))) {
      expanded.push_back(input);
      continue;
    }
    std::vector<std::filesystem::path> found = Matches(input);
    if (found.empty()) {
      expanded.push_back(input);
    } else {
      expanded.insert(expanded.end(), found.begin(), found.end());
    }
  }
  return expanded;
}

}  // namespace pellucid::cli
