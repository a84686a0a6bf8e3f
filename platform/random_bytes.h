// Unpredictable bytes from the operating system's own random source
// (getrandom on Linux, BCryptGenRandom on Windows), for secrets such as an
// address only its maker can know.
#pragma once

#include <cstdint>
#include <span>

namespace pellucid {

// Fills `bytes` whole; false when the system could not (nothing usable then).
bool FillWithRandomBytes(std::span<uint8_t> bytes);

}  // namespace pellucid
