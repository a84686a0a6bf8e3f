#include <windows.h>
// after windows.h, which it needs
#include <bcrypt.h>

#include <algorithm>

#include "platform/random_bytes.h"

namespace pellucid {

bool FillWithRandomBytes(std::span<uint8_t> bytes) {
  // BCryptGenRandom takes a ULONG count.
  while (!bytes.empty()) {
    const size_t piece = std::min<size_t>(bytes.size(), ULONG{1} << 30);
    if (!BCRYPT_SUCCESS(::BCryptGenRandom(nullptr, bytes.data(), static_cast<ULONG>(piece),
                                          BCRYPT_USE_SYSTEM_PREFERRED_RNG)))
      return false;
    bytes = bytes.subspan(piece);
  }
  return true;
}

}  // namespace pellucid
