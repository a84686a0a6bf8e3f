#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "platform/program_folder.h"
#include "platform/temp_files.h"
#include "platform/temp_files_system.h"

namespace pellucid {
namespace {

bool IsWritableFolder(const char* folder) {
  struct stat info {};
  return folder != nullptr && *folder != '\0' && ::stat(folder, &info) == 0 &&
         S_ISDIR(info.st_mode) && ::access(folder, W_OK | X_OK) == 0;
}

}  // namespace

// As POSIX tools do: TMPDIR, then /tmp. The program's own folder (the
// Windows fallback) comes last, for a system where neither can be written.
std::filesystem::path TemporaryFolder() {
  if (const char* tmpdir = std::getenv("TMPDIR"); IsWritableFolder(tmpdir)) return tmpdir;
  if (IsWritableFolder("/tmp")) return "/tmp";
  return GetModuleFolder();
}

namespace temp_files_system {

bool NameIsTaken(const std::filesystem::path& path) {
  struct stat info {};
  return ::lstat(path.c_str(), &info) == 0;
}

int CreateExclusive(const std::filesystem::path& path, unsigned mode) {
  return ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                static_cast<mode_t>(mode));
}

std::FILE* OpenWritingStream(int fd) {
  return ::fdopen(fd, "wb");
}

void CloseDescriptor(int fd) {
  ::close(fd);
}

bool DeleteFileNamed(const std::filesystem::path& path) {
  return ::unlink(path.c_str()) == 0 || errno == ENOENT;
}

}  // namespace temp_files_system
}  // namespace pellucid
