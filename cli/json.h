// The little JSON that pellucid-cli prints.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace pellucid::cli {

// `text` as a JSON string literal, quotes included. Bytes that are not valid
// UTF-8 come out as U+FFFD.
std::string JsonString(std::string_view text);

// A file name as a JSON string literal that gives its exact bytes back:
// valid UTF-8 as text, each byte that is not part of it as the escape of a
// lone surrogate U+DC80..U+DCFF (the convention by which, for instance,
// Python turns such names into text and back).
std::string JsonPath(const std::filesystem::path& path);

}  // namespace pellucid::cli
