// The little JSON that pellucid-cli prints.
#pragma once

#include <string>
#include <string_view>

namespace pellucid::cli {

// `text` as a JSON string literal, quotes included. Bytes that are not valid
// UTF-8 come out as U+FFFD.
std::string JsonString(std::string_view text);

}  // namespace pellucid::cli
