// Test helper: the running process's id, as the system numbers processes.
#pragma once

#include <cstdint>

#ifdef _WIN32
#include <windows.h>
#else
#include <unistd.h>
#endif

namespace pellucid::testing {

inline int64_t ThisProcessId() {
#ifdef _WIN32
  return static_cast<int64_t>(::GetCurrentProcessId());
#else
  return static_cast<int64_t>(::getpid());
#endif
}

}  // namespace pellucid::testing
