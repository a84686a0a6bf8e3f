#include "platform/file_status_win.h"

#include <string>

#include "platform/file_status.h"
#include "platform/windows_path.h"
#include "platform/unique_handle_win.h"

namespace pellucid {
namespace {

// FILETIME counts 100 ns steps from 1601; POSIX times count from 1970.
constexpr int64_t kFileTimeOf1970 = 116444736000000000;

int64_t Nanoseconds(int64_t file_time) {
  return (file_time - kFileTimeOf1970) * 100;
}

int64_t Nanoseconds(const FILETIME& time) {
  return Nanoseconds((int64_t(time.dwHighDateTime) << 32) | time.dwLowDateTime);
}

bool IsLinkTag(DWORD tag) {
  // Name surrogates stand for another name: symbolic links, junctions and
  // mount points. Other reparse points (deduplicated or cloud files) are
  // the file itself.
  return IsReparseTagNameSurrogate(tag);
}

// The status from the attributes alone, for a path that cannot be opened
// even to read its attributes (a paging file, a file locked by its owner):
// type and size, no identity.
FileStatus StatusFromAttributes(const std::wstring& name, bool follow_links,
                                const SystemError& open_error) {
  FileStatus status;
  WIN32_FIND_DATAW found{};
  const HANDLE search = ::FindFirstFileW(name.c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) {
    status.error = open_error;
    return status;
  }
  ::FindClose(search);
  const bool reparse = (found.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
  if (reparse && IsLinkTag(found.dwReserved0) && follow_links) {
    status.error = open_error;  // what it points to is out of reach
    return status;
  }
  if (reparse && IsLinkTag(found.dwReserved0)) {
    status.type = FileType::kLink;
  } else if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
    status.type = FileType::kFolder;
  } else {
    status.type = FileType::kRegular;
    status.identity.size = (uint64_t(found.nFileSizeHigh) << 32) | found.nFileSizeLow;
  }
  status.identity.modified_ns = Nanoseconds(found.ftLastWriteTime);
  status.identity.changed_ns = status.identity.modified_ns;
  return status;
}

}  // namespace

HandleDescription DescribeHandle(HANDLE file, bool links_as_links) {
  HandleDescription description;
  switch (::GetFileType(file)) {
    case FILE_TYPE_PIPE:
      description.type = FileType::kPipe;
      return description;
    case FILE_TYPE_CHAR:
      description.type = FileType::kCharacterDevice;
      return description;
    case FILE_TYPE_DISK:
      break;
    default:
      description.type = FileType::kOther;
      return description;
  }
  BY_HANDLE_FILE_INFORMATION info{};
  if (!::GetFileInformationByHandle(file, &info)) {
    // A disk or volume opened as a device has no file information.
    description.type = FileType::kBlockDevice;
    return description;
  }
  FileIdentity& identity = description.identity;
  identity.volume = info.dwVolumeSerialNumber;
  identity.index = (uint64_t(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
  identity.modified_ns = Nanoseconds(info.ftLastWriteTime);
  // The change time (content or attributes) is kept by NTFS, but not handed
  // out by GetFileInformationByHandle.
  FILE_BASIC_INFO basic{};
  identity.changed_ns = ::GetFileInformationByHandleEx(file, FileBasicInfo, &basic, sizeof basic) &&
                                basic.ChangeTime.QuadPart != 0
                            ? Nanoseconds(basic.ChangeTime.QuadPart)
                            : identity.modified_ns;
  if (links_as_links && (info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
    FILE_ATTRIBUTE_TAG_INFO tag{};
    if (::GetFileInformationByHandleEx(file, FileAttributeTagInfo, &tag, sizeof tag) &&
        IsLinkTag(tag.ReparseTag)) {
      description.type = FileType::kLink;
      return description;
    }
  }
  if (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
    description.type = FileType::kFolder;
  } else {
    description.type = FileType::kRegular;
    identity.size = (uint64_t(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
  }
  return description;
}

FileStatus StatusOf(const std::filesystem::path& path, bool follow_links) {
  const std::wstring name = WindowsApiPath(path);
  // Only the attributes are asked for, so nothing the file's security or
  // sharing keeps from readers stands in the way; FILE_FLAG_BACKUP_SEMANTICS
  // lets folders be opened too.
  DWORD flags = FILE_FLAG_BACKUP_SEMANTICS;
  if (!follow_links) flags |= FILE_FLAG_OPEN_REPARSE_POINT;
  const UniqueHandle file(::CreateFileW(name.c_str(), FILE_READ_ATTRIBUTES,
                                        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                        nullptr, OPEN_EXISTING, flags, nullptr));
  if (file.get() == INVALID_HANDLE_VALUE) {
    const SystemError error = LastSystemError(path);
    if (error.code == ERROR_FILE_NOT_FOUND || error.code == ERROR_PATH_NOT_FOUND ||
        error.code == ERROR_INVALID_NAME || error.code == ERROR_BAD_NETPATH) {
      FileStatus status;
      status.error = error;
      return status;
    }
    return StatusFromAttributes(name, follow_links, error);
  }
  const HandleDescription description = DescribeHandle(file.get(), !follow_links);
  FileStatus status;
  status.type = description.type;
  status.identity = description.identity;
  return status;
}

std::vector<std::filesystem::path> FolderEntries(const std::filesystem::path& folder,
                                                 SystemError& error) {
  std::vector<std::filesystem::path> names;
  std::wstring pattern = WindowsApiPath(folder);
  if (!pattern.empty() && pattern.back() != L'\\') pattern += L'\\';
  pattern += L'*';
  WIN32_FIND_DATAW entry{};
  const HANDLE search =
      ::FindFirstFileExW(pattern.c_str(), FindExInfoBasic, &entry, FindExSearchNameMatch, nullptr,
                         FIND_FIRST_EX_LARGE_FETCH);
  if (search == INVALID_HANDLE_VALUE) {
    error = LastSystemError(folder);
    // A drive's root has no "." and "..": empty, it has no entry at all.
    if (error.code == ERROR_FILE_NOT_FOUND && StatusOf(folder, true).type == FileType::kFolder)
      error = {};
    return names;
  }
  do {
    const std::wstring_view name = entry.cFileName;
    if (name != L"." && name != L"..") names.emplace_back(name);
  } while (::FindNextFileW(search, &entry));
  if (::GetLastError() != ERROR_NO_MORE_FILES) error = LastSystemError(folder);
  ::FindClose(search);
  return names;
}

SystemError CreateFolder(const std::filesystem::path& path) {
  const std::wstring name = WindowsApiPath(path);
  if (::CreateDirectoryW(name.c_str(), nullptr)) return {};
  const SystemError error = LastSystemError(path);
  if (error.code == ERROR_ALREADY_EXISTS && StatusOf(path, true).type == FileType::kFolder)
    return {};
  return error;
}

}  // namespace pellucid
