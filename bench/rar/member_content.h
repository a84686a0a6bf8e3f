// Member contents for the RAR benchmarks: text-like, program-code-like and
// the inflated body of a real movie, at any size.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace pellucid::rar_bench {

using Bytes = std::vector<uint8_t>;

// "text", "code" or "movie"; the movie content is empty when its fixture
// is absent.
Bytes MemberContent(const std::string& name, size_t size);

}  // namespace pellucid::rar_bench
