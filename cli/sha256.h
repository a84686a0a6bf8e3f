// SHA-256 of a file, as lower-case hexadecimal.
#pragma once

#include <filesystem>
#include <string>

namespace pellucid::cli {

// Raises FileError when the file cannot be read.
std::string FileSha256(const std::filesystem::path& path);

}  // namespace pellucid::cli
