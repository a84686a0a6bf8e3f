// Telling well-formed UTF-8 from stray bytes in names from outside.
#pragma once

#include <cstddef>
#include <string_view>

namespace pellucid::cli {

// Length of the well-formed UTF-8 sequence at `text[at]` (1 for ASCII), or 0
// when there is none there: no overlong forms, no surrogates, nothing above
// U+10FFFF, no sequence cut by the end of `text`.
size_t Utf8SequenceLength(std::string_view text, size_t at);

}  // namespace pellucid::cli
