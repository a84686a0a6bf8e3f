#include "platform/program_folder.h"

#include <mutex>

namespace pellucid {

std::filesystem::path GetModuleFolder() {
  static std::mutex lock;
  static std::filesystem::path cached;
  std::lock_guard guard(lock);
  if (cached.empty()) cached = ProgramFile().parent_path();
  return cached;
}

std::filesystem::path GetProgramFolder() {
  auto folder = ProgramFile().parent_path();
  if (folder.empty()) return folder;
  return folder / "";  // appending an empty element leaves a trailing separator
}

}  // namespace pellucid
