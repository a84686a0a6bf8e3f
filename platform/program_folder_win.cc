#include "platform/program_folder.h"

#include <windows.h>

#include <string>

namespace pellucid {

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

}  // namespace pellucid
