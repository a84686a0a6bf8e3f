/*
 * Answers what a path names, lists folders and creates them through POSIX calls. The two
 * conversions from stat results serve StatusOf here and are shared through the header with other
 * code that has such a result. Failures are handed back as a SystemError, not thrown.
 */
#include <dirent.h>
#include <sys/stat.h>

#include <cerrno>

#include "platform/file_status.h"
#include "platform/file_status_posix.h"

namespace pellucid {
namespace {

int64_t Nanoseconds(const timespec& time) {
  // Widened before multiplying, so a narrow time_t cannot overflow: 1 s and 500000000 ns give
  // 1500000000.
  return int64_t(time.tv_sec) * 1'000'000'000 + time.tv_nsec;
}

}  // namespace

FileType FileTypeOfMode(mode_t mode) {
  if (S_ISREG(mode)) return FileType::kRegular;
  if (S_ISDIR(mode)) return FileType::kFolder;
  if (S_ISFIFO(mode)) return FileType::kPipe;
  if (S_ISCHR(mode)) return FileType::kCharacterDevice;
  if (S_ISBLK(mode)) return FileType::kBlockDevice;
  if (S_ISSOCK(mode)) return FileType::kSocket;
  if (S_ISLNK(mode)) return FileType::kLink;
  return FileType::kOther;
}

FileIdentity IdentityOfStat(const struct stat& info) {
  FileIdentity identity;
  identity.volume = uint64_t(info.st_dev);
  identity.index = uint64_t(info.st_ino);
  // Folders and devices may have a nonzero st_size too; it is dropped, since size is meant for
  // regular files.
  identity.size = S_ISREG(info.st_mode) && info.st_size > 0 ? uint64_t(info.st_size) : 0;
  identity.modified_ns = Nanoseconds(info.st_mtim);
  identity.changed_ns = Nanoseconds(info.st_ctim);
  return identity;
}

FileStatus StatusOf(const std::filesystem::path& path, bool follow_links) {
  FileStatus status;
  struct stat info {};
  // For a dangling link stat fails and the type stays kMissing, while lstat succeeds and gives
  // kLink.
  const int result = follow_links ? ::stat(path.c_str(), &info) : ::lstat(path.c_str(), &info);
  if (result != 0) {
    status.error = LastSystemError(path);
    return status;
  }
  status.type = FileTypeOfMode(info.st_mode);
  status.identity = IdentityOfStat(info);
  return status;
}

std::vector<std::filesystem::path> FolderEntries(const std::filesystem::path& folder,
                                                 SystemError& error) {
  std::vector<std::filesystem::path> names;
  DIR* dir = ::opendir(folder.c_str());
  if (dir == nullptr) {
    error = LastSystemError(folder);
    return names;
  }
  for (;;) {
    // readdir returns null both at the end and on failure; errno tells them apart only if cleared
    // before each call.
    errno = 0;
    const dirent* entry = ::readdir(dir);
    if (entry == nullptr) {
      // Names read before the failure are still returned, so callers must look at `error` as well.
      if (errno != 0) error = LastSystemError(folder);
      break;
    }
    const std::string_view name = entry->d_name;
    if (name != "." && name != "..") names.emplace_back(name);
  }
  ::closedir(dir);
  return names;
}

SystemError CreateFolder(const std::filesystem::path& path) {
  if (::mkdir(path.c_str(), 0777) == 0) return {};
  const SystemError error = LastSystemError(path);
  struct stat info {};
  // stat follows links, so a link to a folder counts as an existing folder.
  if (error.code == EEXIST && ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) return {};
  return error;
}

}  // namespace pellucid
