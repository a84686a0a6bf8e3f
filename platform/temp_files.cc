#include "platform/temp_files.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <mutex>
#include <set>
#include <string>
#include <system_error>

#include "platform/file_error.h"
#include "platform/program_folder.h"

namespace pellucid {
namespace {

std::mutex& RegisterLock() {
  static std::mutex lock;
  return lock;
}

std::set<std::filesystem::path>& Registered() {
  static std::set<std::filesystem::path> paths;
  return paths;
}

std::filesystem::path NumberedName(const std::filesystem::path& folder, std::string_view prefix,
                                   long number, std::string_view extension) {
  std::string name(prefix.empty() ? std::string_view("~") : prefix);
  name += std::to_string(number);
  name += '.';
  name += extension.empty() ? std::string_view("tmp") : extension;
  return folder / name;
}

bool NameIsTaken(const std::filesystem::path& path) {
  std::error_code ignored;
  return std::filesystem::exists(std::filesystem::symlink_status(path, ignored));
}

}  // namespace

std::filesystem::path TemporaryFolder() {
  std::error_code error;
  auto folder = std::filesystem::temp_directory_path(error);
  if (error || folder.empty()) return GetModuleFolder();
  return folder;
}

std::filesystem::path MakeTempFileName(std::string_view prefix, std::string_view extension) {
  const auto folder = TemporaryFolder();
  std::filesystem::path candidate;
  for (long number = 0; number <= INT_MAX; ++number) {
    candidate = NumberedName(folder, prefix, number, extension);
    if (!NameIsTaken(candidate)) break;
  }
  return candidate;
}

CreatedTempFile CreateTempFile(std::string_view prefix, std::string_view extension) {
  const auto folder = TemporaryFolder();
  std::lock_guard guard(RegisterLock());
  for (long number = 0; number <= INT_MAX; ++number) {
    auto path = NumberedName(folder, prefix, number, extension);
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
      if (errno == EEXIST) continue;  // a file, folder or link holds the name
      ThrowFileErrorFromErrno(errno, path);
    }
    std::FILE* file = ::fdopen(fd, "wb");
    if (file == nullptr) {
      const int error = errno;
      ::close(fd);
      ::unlink(path.c_str());
      ThrowFileErrorFromErrno(error, path);
    }
    Registered().insert(path);
    return {std::move(path), UniqueFile(file)};
  }
  throw FileError(FileErrorCause::kDirectoryFull, folder, "no free temporary file name");
}

bool RemoveTempFile(const std::filesystem::path& path) {
  std::lock_guard guard(RegisterLock());
  Registered().erase(path);
  return ::unlink(path.c_str()) == 0 || errno == ENOENT;
}

void TrackFileUntilComplete(const std::filesystem::path& path) {
  std::lock_guard guard(RegisterLock());
  Registered().insert(path);
}

void ForgetFile(const std::filesystem::path& path) {
  std::lock_guard guard(RegisterLock());
  Registered().erase(path);
}

void RemoveAllTempFilesForExit() {
  RegisterLock().lock();  // deliberately never released: the process is ending
  for (const auto& path : Registered()) ::unlink(path.c_str());
  Registered().clear();
}

}  // namespace pellucid
