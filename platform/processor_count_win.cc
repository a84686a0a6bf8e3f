#include <windows.h>

#include <algorithm>
#include <bit>

#include "platform/processor_count.h"

namespace pellucid {

unsigned UsableProcessorCount() {
  DWORD_PTR process_mask = 0, system_mask = 0;
  if (::GetProcessAffinityMask(::GetCurrentProcess(), &process_mask, &system_mask) &&
      process_mask != 0) {
    return static_cast<unsigned>(std::popcount(static_cast<unsigned long long>(process_mask)));
  }
  // Both masks are 0 for a process whose threads run in more than one
  // processor group: it may use every active processor.
  return std::max<DWORD>(1, ::GetActiveProcessorCount(ALL_PROCESSOR_GROUPS));
}

}  // namespace pellucid
