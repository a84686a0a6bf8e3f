// Comparison of texts that ignores the case of the Latin letters A-Z only:
// every other character, including other letters, must be the same.
#pragma once

#include <string_view>

namespace pellucid {

bool EqualsIgnoringAsciiCase(std::u16string_view a, std::u16string_view b);

}  // namespace pellucid
