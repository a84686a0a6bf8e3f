/*
 * Copies a file in blocks of up to 64 KiB: it opens the source, returns early if the target's name
 * is taken, fills a registered temporary file, closes it and then moves it to the target's name.
 * The early look only saves work; the exclusive rename, or the hard link in its place, decides
 * whether the name was free. Failures travel as exceptions, and the outermost function removes the
 * temporary file before passing them on.
 */
#include "platform/file_copy.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>

#include <cerrno>
#include <string>
#include <vector>

#include "platform/file_error.h"
#include "platform/temp_files.h"
#include "platform/unique_fd.h"

namespace pellucid {
namespace {

void WriteAll(int fd, const char* data, size_t size, const std::filesystem::path& path) {
  // A write may take fewer bytes than asked: if 4096 of 65536 are written, the next round starts
  // 4096 bytes further on with 61440 left.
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

struct PartialCopy {
  std::filesystem::path path;
  int fd;
};

// A hidden name in the folder of `target`, created exclusively and
// registered. A failure is reported against `target`: the hidden name means
// nothing to whoever reads the report.
PartialCopy CreatePartialCopy(const std::filesystem::path& target) {
  const std::filesystem::path folder = target.parent_path();
  for (unsigned number = 0;; ++number) {
    auto path = folder / (".pellucid-" + std::to_string(number) + ".part");
    const int fd = CreateRegisteredFile(path, 0644);
    if (fd >= 0) return {std::move(path), fd};
    // Only a taken name leads to another try, so errno must still be the one left by the failed
    // creation. Numbers 0 to 1000000 are tried.
    if (errno != EEXIST || number == 1'000'000) ThrowFileErrorFromErrno(errno, target);
  }
}

bool NameIsTaken(const std::filesystem::path& path) {
  struct stat info {};
  // lstat looks at a link itself, so a dangling link also counts as taken.
  return ::lstat(path.c_str(), &info) == 0;
}

// Gives the complete copy its name; false when `target` exists by then.
bool MoveIntoPlace(const std::filesystem::path& part, const std::filesystem::path& target) {
  if (::renameat2(AT_FDCWD, part.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0) {
    ForgetFile(part);
    return true;
  }
  if (errno == EEXIST) return false;
  // These three codes lead on to the hard link; anything else is a real failure.
  if (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP)
    ThrowFileErrorFromErrno(errno, target);
  // File systems without an exclusive rename: a hard link is exclusive too.
  if (::link(part.c_str(), target.c_str()) != 0) {
    if (errno == EEXIST) return false;
    ThrowFileErrorFromErrno(errno, target);
  }
  // Both names now stand for the same file, so removing the temporary one leaves the target
  // complete.
  RemoveTempFile(part);
  return true;
}

}  // namespace

CopyOutcome CopyFileExclusive(const std::filesystem::path& source,
                              const std::filesystem::path& target) {
  UniqueFd from(::open(source.c_str(), O_RDONLY | O_CLOEXEC));
  // The source is opened before the target is looked at, so an unreadable source raises an error
  // even when the target exists.
  if (from.get() < 0) ThrowFileErrorFromErrno(errno, source);
  if (NameIsTaken(target)) return CopyOutcome::kTargetExists;
  const PartialCopy partial = CreatePartialCopy(target);
  const std::filesystem::path& part = partial.path;
  UniqueFd to(partial.fd);
  try {
    CopyContent(from.get(), to.get(), source, target);
    // Closing can report a late write error, so it must succeed before the copy gets its final
    // name.
    if (to.Close() != 0) ThrowFileErrorFromErrno(errno, target);
    if (MoveIntoPlace(part, target)) return CopyOutcome::kCopied;
  } catch (...) {
    to.Close();
    RemoveTempFile(part);
    throw;
  }
  RemoveTempFile(part);
  return CopyOutcome::kTargetExists;
}

}  // namespace pellucid
