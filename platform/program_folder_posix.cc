#include "platform/program_folder.h"

#include <mutex>
#include <system_error>

namespace pellucid {
namespace {

std::filesystem::path ProgramFile() {
  std::error_code error;
  auto file = std::filesystem::read_symlink("/proc/self/exe", error);
  return error ? std::filesystem::path() : file;
}

}  // namespace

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
