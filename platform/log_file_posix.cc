/*
 * Opens the log without following a link in the last part of the path, then wraps the descriptor
 * in a stdio stream.
 */
#include <fcntl.h>
#include <unistd.h>

#include "platform/log_file.h"

namespace pellucid {

LogFile OpenLogFile(const std::filesystem::path& path, bool truncate) {
  const int flags =
      O_WRONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC | (truncate ? O_TRUNC : O_APPEND);
  const int fd = ::open(path.c_str(), flags, 0644);
  if (fd < 0) return nullptr;
  std::FILE* file = ::fdopen(fd, truncate ? "w" : "a");
  // fdopen takes over the descriptor only when it succeeds.
  if (file == nullptr) ::close(fd);
  return LogFile(file);
}

}  // namespace pellucid
