#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cstdio>
#include <string>

#include "platform/program_folder.h"
#include "platform/temp_files.h"
#include "platform/temp_files_system.h"
#include "platform/windows_path.h"

namespace pellucid {
namespace {

// GetTempPathW's answer, with its trailing backslash; empty when it has none.
std::wstring SystemTempPath() {
  std::wstring folder(MAX_PATH + 1, L'\0');
  for (;;) {
    const DWORD length = ::GetTempPathW(static_cast<DWORD>(folder.size()), folder.data());
    if (length == 0) return {};
    if (length < folder.size()) {
      folder.resize(length);
      return folder;
    }
    folder.resize(length);  // the size needed, with its NUL
  }
}

// Whether `folder` is a folder in which this process may create files: it
// is opened asking for that very right (FILE_ADD_FILE), so its security
// decides, as it will for the creation.
bool IsFolderForNewFiles(const std::wstring& folder) {
  const HANDLE handle = ::CreateFileW(WindowsApiPath(folder).c_str(), FILE_ADD_FILE,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return false;
  BY_HANDLE_FILE_INFORMATION info{};
  const bool folder_opened = ::GetFileInformationByHandle(handle, &info) &&
                             (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
  ::CloseHandle(handle);
  return folder_opened;
}

bool IsDriveRoot(const std::wstring& folder) {
  return folder.size() == 3 && folder[1] == L':' && folder[2] == L'\\';
}

}  // namespace

std::filesystem::path TemporaryFolder() {
  std::wstring folder = SystemTempPath();
  if (!folder.empty() && IsFolderForNewFiles(folder)) {
    if (folder.size() > 1 && folder.back() == L'\\' && !IsDriveRoot(folder)) folder.pop_back();
    return folder;
  }
  return GetModuleFolder();
}

namespace temp_files_system {

bool NameIsTaken(const std::filesystem::path& path) {
  // The attributes of a link are its own: nothing is followed.
  return ::GetFileAttributesW(WindowsApiPath(path).c_str()) != INVALID_FILE_ATTRIBUTES;
}

int CreateExclusive(const std::filesystem::path& path, [[maybe_unused]] unsigned mode) {
  const std::wstring name = WindowsApiPath(path);
  // CREATE_NEW fails on any existing name, a symbolic link or junction
  // included, so nothing is followed; FILE_FLAG_OPEN_REPARSE_POINT says so
  // once more and changes nothing for a new file. Others may read the file
  // and delete it (so an exit's clean-up can remove it while it is open),
  // but not write to it. The handle is not inherited by child processes.
  const HANDLE handle =
      ::CreateFileW(name.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr,
                    CREATE_NEW, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    const DWORD error = ::GetLastError();
    // A folder of that name refuses with "access denied" rather than
    // "exists"; it takes the name all the same.
    if (error == ERROR_ACCESS_DENIED &&
        ::GetFileAttributesW(name.c_str()) != INVALID_FILE_ATTRIBUTES)
      ::SetLastError(ERROR_FILE_EXISTS);
    else
      ::SetLastError(error);
    return -1;
  }
  const int fd = ::_open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_BINARY);
  if (fd < 0) {
    ::CloseHandle(handle);
    ::DeleteFileW(name.c_str());
    ::SetLastError(ERROR_TOO_MANY_OPEN_FILES);
  }
  return fd;
}

std::FILE* OpenWritingStream(int fd) {
  std::FILE* file = ::_fdopen(fd, "wb");
  if (file == nullptr) ::SetLastError(ERROR_TOO_MANY_OPEN_FILES);
  return file;
}

void CloseDescriptor(int fd) {
  ::_close(fd);
}

bool DeleteFileNamed(const std::filesystem::path& path) {
  const std::wstring name = WindowsApiPath(path);
  if (::DeleteFileW(name.c_str())) return true;
  DWORD error = ::GetLastError();
  // A read-only file is deleted as unlink(2) would delete it.
  const DWORD attributes = ::GetFileAttributesW(name.c_str());
  if (error == ERROR_ACCESS_DENIED && attributes != INVALID_FILE_ATTRIBUTES &&
      (attributes & FILE_ATTRIBUTE_READONLY) != 0 &&
      ::SetFileAttributesW(name.c_str(), attributes & ~DWORD{FILE_ATTRIBUTE_READONLY})) {
    if (::DeleteFileW(name.c_str())) return true;
    error = ::GetLastError();
  }
  ::SetLastError(error);
  return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
}

}  // namespace temp_files_system
}  // namespace pellucid
