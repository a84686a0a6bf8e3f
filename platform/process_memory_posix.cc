/*
 * Multiplies the resident page count from /proc by the page size; 2560 pages of 4096 bytes give
 * 10485760.
 */
#include "platform/process_memory.h"

#include <unistd.h>

#include <fstream>
#include <string>

namespace pellucid {

std::optional<uint64_t> ResidentMemoryOf(int64_t pid) {
  if (pid <= 0) return std::nullopt;
  // statm: total program size, then resident pages.
  std::ifstream statm("/proc/" + std::to_string(pid) + "/statm");
  uint64_t size_pages = 0, resident_pages = 0;
  // A file that did not open fails this test too.
  if (!(statm >> size_pages >> resident_pages)) return std::nullopt;
  const long page_size = ::sysconf(_SC_PAGESIZE);
  if (page_size <= 0) return std::nullopt;
  return resident_pages * static_cast<uint64_t>(page_size);
}

}  // namespace pellucid
