// "*" and "?" in input names, for systems whose shell leaves them to the
// program (cmd.exe passes "C:\games\*.exe" as it was typed).
#pragma once

#include <filesystem>
#include <string_view>
#include <vector>

namespace pellucid::cli {

// Whether `name` holds "*" or "?".
bool HasWildcard(std::u16string_view name);

// Whether `name` matches `pattern`: "*" stands for any run of characters,
// "?" for one; letters A-Z match either case, as names do on Windows.
bool MatchesWildcard(std::u16string_view pattern, std::u16string_view name);

// Each input whose last component holds "*" or "?" becomes the names in
// its folder that match, in order of their names (hidden entries "." and
// ".." never); an input that matches nothing stays as it was, so that it is
// reported as missing. Wildcards in folder components are not expanded.
std::vector<std::filesystem::path> ExpandWildcards(
    const std::vector<std::filesystem::path>& inputs);

}  // namespace pellucid::cli
