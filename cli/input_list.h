// Inputs named in a list file (--files-from): one name a line, or with -0
// names ended by NUL bytes, as "find -print0" writes them.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pellucid::cli {

// The names of a list's bytes, in their order; empty names are skipped.
// Names ended by a newline lose a CR before it (a list written on Windows),
// and may not hold a NUL: nullopt then, since the list was most likely
// written for -0. Names ended by NUL are taken byte for byte (newlines and
// CRs are part of them). On POSIX the names are kept as bytes, on Windows
// read as UTF-8.
std::optional<std::vector<std::filesystem::path>> SplitInputList(std::string_view bytes,
                                                                 bool nul_separated);

// Appends to `inputs` the names listed in `list` ("-" for the standard
// input). False, with `error` saying why (a line for the user, without the
// program's name), when the list cannot be read or split.
bool ReadInputList(const std::filesystem::path& list, bool nul_separated,
                   std::vector<std::filesystem::path>& inputs, std::string& error);

}  // namespace pellucid::cli
