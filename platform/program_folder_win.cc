#include "platform/program_folder.h"

#include <windows.h>

#include <mutex>
#include <string>

namespace pellucid {
namespace {

// The program file's full path, however long; empty when the system does
// not say.
std::filesystem::path ProgramFile() {
  std::wstring file(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length =
        ::GetModuleFileNameW(nullptr, file.data(), static_cast<DWORD>(file.size()));
    if (length == 0) return {};
    // A path that does not fit comes back cut to the buffer's size.
    if (length < file.size()) {
      file.resize(length);
      return file;
    }
    if (file.size() >= 32768) return {};  // longer than any Windows path
    file.resize(file.size() * 2);
  }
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
