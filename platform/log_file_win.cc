#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include "platform/log_file.h"
#include "platform/windows_path.h"

namespace pellucid {

LogFile OpenLogFile(const std::filesystem::path& path, bool truncate) {
  // FILE_FLAG_OPEN_REPARSE_POINT opens a link itself instead of what it
  // points to; a name that turns out to be a reparse point (or a folder) is
  // then refused rather than written. Appending asks only for
  // FILE_APPEND_DATA, so every write lands at the end, also with other
  // writers.
  const DWORD access = truncate ? GENERIC_WRITE : FILE_APPEND_DATA;
  const HANDLE handle = ::CreateFileW(
      WindowsApiPath(path).c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
      nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return nullptr;
  BY_HANDLE_FILE_INFORMATION info{};
  const bool plain_file =
      ::GetFileType(handle) == FILE_TYPE_DISK && ::GetFileInformationByHandle(handle, &info) &&
      (info.dwFileAttributes & (FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DIRECTORY)) == 0;
  // Emptied only once it is known to be a plain file.
  if (!plain_file || (truncate && !::SetEndOfFile(handle))) {
    ::CloseHandle(handle);
    return nullptr;
  }
  const int fd =
      ::_open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_BINARY | (truncate ? 0 : _O_APPEND));
  if (fd < 0) {
    ::CloseHandle(handle);
    return nullptr;
  }
  std::FILE* file = ::_fdopen(fd, truncate ? "wb" : "ab");
  if (file == nullptr) ::_close(fd);
  return LogFile(file);
}

}  // namespace pellucid
