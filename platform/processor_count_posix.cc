/*
 * Counts the CPUs in the affinity mask, or asks the C++ library when that call fails.
 */
#include <sched.h>

#include <algorithm>
#include <thread>

#include "platform/processor_count.h"

namespace pellucid {

unsigned UsableProcessorCount() {
  cpu_set_t set;
  if (sched_getaffinity(0, sizeof set, &set) == 0) return std::max(1, CPU_COUNT(&set));
  return std::max(1u, std::thread::hardware_concurrency());
}

}  // namespace pellucid
