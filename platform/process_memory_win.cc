#include "platform/process_memory.h"

#include <windows.h>
// after windows.h, which it needs
#include <psapi.h>

namespace pellucid {

std::optional<uint64_t> ResidentMemoryOf(int64_t pid) {
  if (pid <= 0 || pid > 0xFFFFFFFF) return std::nullopt;
  const HANDLE process =
      ::OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, static_cast<DWORD>(pid));
  if (process == nullptr) return std::nullopt;
  // The working set is what Windows keeps resident for the process.
  PROCESS_MEMORY_COUNTERS counters{};
  counters.cb = sizeof counters;
  const bool read = ::K32GetProcessMemoryInfo(process, &counters, sizeof counters);
  ::CloseHandle(process);
  if (!read) return std::nullopt;
  return static_cast<uint64_t>(counters.WorkingSetSize);
}

}  // namespace pellucid
