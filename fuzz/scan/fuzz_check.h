// Stops the fuzzer with a message when a promised property does not hold,
// so a broken contract is reported like a crash.
#pragma once

#include <cstdio>
#include <cstdlib>

namespace pellucid::fuzz {

inline void Require(bool holds, const char* what) {
  if (holds) return;
  std::fprintf(stderr, "contract broken: %s\n", what);
  std::abort();
}

}  // namespace pellucid::fuzz
