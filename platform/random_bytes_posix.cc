#include <sys/random.h>

#include <cerrno>

#include "platform/random_bytes.h"

namespace pellucid {

bool FillWithRandomBytes(std::span<uint8_t> bytes) {
  size_t filled = 0;
  while (filled < bytes.size()) {
    // Blocks only until the kernel's pool is first seeded, early at boot.
    const ssize_t got = ::getrandom(bytes.data() + filled, bytes.size() - filled, 0);
    if (got < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    filled += size_t(got);
  }
  return true;
}

}  // namespace pellucid
