// How much memory another process of this program's holds (the preview's
// page process, which a movie can make grow).
#pragma once

#include <cstdint>
#include <optional>

namespace pellucid {

// The resident memory of process `pid` in bytes; nothing when it cannot be
// read (no such process, or a system that does not tell).
std::optional<uint64_t> ResidentMemoryOf(int64_t pid);

}  // namespace pellucid
