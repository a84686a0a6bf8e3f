#include "platform/windows_path.h"

#include <windows.h>

namespace pellucid {
namespace {

// CreateDirectoryW's limit, the strictest of the plain file functions: a
// folder's path must leave room for an 8.3 name below it.
constexpr size_t kPlainPathLimit = MAX_PATH - 12;

std::wstring FullPath(const std::wstring& path) {
  std::wstring full(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length =
        ::GetFullPathNameW(path.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
    if (length == 0) return path;  // let the file function itself refuse it
    if (length < full.size()) {
      full.resize(length);
      return full;
    }
    full.resize(length);  // the size needed, with its NUL
  }
}

}  // namespace

std::wstring WindowsApiPath(const std::filesystem::path& path) {
  const std::wstring& native = path.native();
  if (native.empty() || native.starts_with(LR"(\\?\)") || native.starts_with(LR"(\\.\)"))
    return native;
  std::wstring full = FullPath(native);
  if (full.size() < kPlainPathLimit || full.starts_with(LR"(\\?\)") || full.starts_with(LR"(\\.\)"))
    return full;
  if (full.starts_with(LR"(\\)")) return LR"(\\?\UNC\)" + full.substr(2);
  return LR"(\\?\)" + full;
}

}  // namespace pellucid
