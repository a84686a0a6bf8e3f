/*
 * Copies a file's bytes into a target that must not exist yet. CopyFileExclusive keeps the target
 * registered while CopyContent fills it block by block, so that exit clean-up can remove a partial
 * copy. An existing target is reported as an outcome; other failures throw.
 */
#include "platform/file_copy.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include "platform/file_error.h"
#include "platform/temp_files.h"
#include "platform/unique_fd.h"

namespace pellucid {
namespace {

void WriteAll(int fd, const char* data, size_t size, const std::filesystem::path& path) {
  // A write may take fewer bytes than asked: if 40000 of 65536 go out, the next pass offers the
  // remaining 25536.
  while (size > 0) {
    const ssize_t written = ::write(fd, data, size);
    if (written < 0) {
      if (errno == EINTR) continue;
      ThrowFileErrorFromErrno(errno, path);
    }
    data += written;
    size -= static_cast<size_t>(written);
  }
}

void CopyContent(int from, int to, const std::filesystem::path& source,
                 const std::filesystem::path& target) {
  std::vector<char> buffer(1 << 16);
  for (;;) {
    const ssize_t got = ::read(from, buffer.data(), buffer.size());
    if (got < 0) {
      if (errno == EINTR) continue;
      ThrowFileErrorFromErrno(errno, source);
    }
    if (got == 0) return;
    WriteAll(to, buffer.data(), static_cast<size_t>(got), target);
  }
}

}  // namespace

CopyOutcome CopyFileExclusive(const std::filesystem::path& source,
                              const std::filesystem::path& target) {
  UniqueFd from(::open(source.c_str(), O_RDONLY | O_CLOEXEC));
  if (from.get() < 0) ThrowFileErrorFromErrno(errno, source);
  // O_EXCL makes the existence test and the creation one step, so an existing file is never
  // overwritten.
  UniqueFd to(::open(target.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644));
  if (to.get() < 0) {
    if (errno == EEXIST) return CopyOutcome::kTargetExists;
    ThrowFileErrorFromErrno(errno, target);
  }
  TrackFileUntilComplete(target);
  try {
    CopyContent(from.get(), to.get(), source, target);
    // Some file systems report a failed write only on close, so this counts as part of the copy
    // and a failure removes the target.
    if (to.Close() != 0) ThrowFileErrorFromErrno(errno, target);
  } catch (...) {
    to.Close();
    RemoveTempFile(target);
    throw;
  }
  ForgetFile(target);
  return CopyOutcome::kCopied;
}

}  // namespace pellucid
