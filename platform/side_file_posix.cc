#include "platform/side_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace pellucid {
namespace {

std::vector<std::string_view> Components(std::string_view relative) {
  std::vector<std::string_view> parts;
  size_t start = 0;
  while (true) {
    const size_t slash = relative.find('/', start);
    parts.push_back(
        relative.substr(start, slash == std::string_view::npos ? slash : slash - start));
    if (slash == std::string_view::npos) return parts;
    start = slash + 1;
  }
}

SideFileRefusal CheckName(std::string_view part) {
  if (part.empty() || part == "." || part == ".." ||
      part.find_first_of(std::string_view("\\\0", 2)) != std::string_view::npos) {
    return SideFileRefusal::kBadName;
  }
  if (part.front() == '.') return SideFileRefusal::kHidden;
  return SideFileRefusal::kNone;
}

SideFileRefusal RefusalOfOpenError(int error) {
  switch (error) {
    case ELOOP:
      return SideFileRefusal::kLink;
    case ENOENT:
    case ENOTDIR:
      return SideFileRefusal::kMissing;
    default:
      return SideFileRefusal::kUnreadable;
  }
}

ssize_t PreadRetrying(int fd, void* buffer, size_t size, size_t offset) {
  while (true) {
    const ssize_t got = ::pread(fd, buffer, size, off_t(offset));
    if (got >= 0 || errno != EINTR) return got;
  }
}

SideFile Refused(SideFileRefusal refusal) {
  SideFile file;
  file.refusal = refusal;
  return file;
}

}  // namespace

SideFile OpenSideFile(const std::filesystem::path& folder, std::string_view relative,
                      uint64_t size_limit) {
  if (folder.empty()) return Refused(SideFileRefusal::kMissing);
  const std::vector<std::string_view> parts = Components(relative);
  for (std::string_view part : parts) {
    if (const SideFileRefusal refusal = CheckName(part); refusal != SideFileRefusal::kNone) {
      return Refused(refusal);
    }
  }
  // The folder itself is the one the user chose; links in it are theirs.
  UniqueFd dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (dir.get() < 0) return Refused(RefusalOfOpenError(errno));
  for (size_t i = 0; i + 1 < parts.size(); ++i) {
    const std::string name(parts[i]);
    UniqueFd next(
        ::openat(dir.get(), name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (next.get() < 0) {
      // A link to a folder fails as "not a folder" under O_NOFOLLOW.
      struct stat seen {};
      if (::fstatat(dir.get(), name.c_str(), &seen, AT_SYMLINK_NOFOLLOW) == 0 &&
          S_ISLNK(seen.st_mode)) {
        return Refused(SideFileRefusal::kLink);
      }
      return Refused(RefusalOfOpenError(errno));
    }
    dir = std::move(next);
  }
  const std::string name(parts.back());
  // Looked at before it is opened, so that no device or FIFO is opened at all.
  struct stat before {};
  if (::fstatat(dir.get(), name.c_str(), &before, AT_SYMLINK_NOFOLLOW) != 0) {
    return Refused(RefusalOfOpenError(errno));
  }
  if (S_ISLNK(before.st_mode)) return Refused(SideFileRefusal::kLink);
  if (!S_ISREG(before.st_mode)) return Refused(SideFileRefusal::kNotRegular);
  SideFile file;
  file.fd = UniqueFd(
      ::openat(dir.get(), name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  if (file.fd.get() < 0) return Refused(RefusalOfOpenError(errno));
  // What was opened is what is checked (it may have been replaced since).
  struct stat opened {};
  if (::fstat(file.fd.get(), &opened) != 0) return Refused(SideFileRefusal::kUnreadable);
  if (!S_ISREG(opened.st_mode)) return Refused(SideFileRefusal::kNotRegular);
  if (opened.st_nlink != 1) return Refused(SideFileRefusal::kHardLinked);
  if (opened.st_size < 0 || uint64_t(opened.st_size) > size_limit) {
    return Refused(SideFileRefusal::kTooLarge);
  }
  file.size = uint64_t(opened.st_size);
  return file;
}

std::optional<std::vector<uint8_t>> ReadSideFile(const SideFile& file, uint64_t size_limit) {
  if (file.fd.get() < 0 || file.refusal != SideFileRefusal::kNone) return std::nullopt;
  if (file.size > size_limit) return std::nullopt;
  constexpr size_t kChunk = size_t{1} << 20;
  // Sized as checked, so a file that stayed as it was is read without a
  // reallocation.
  std::vector<uint8_t> bytes(size_t(file.size));
  size_t done = 0;
  while (true) {
    if (done == bytes.size()) {
      if (done > size_limit) return std::nullopt;
      uint8_t probe = 0;
      const ssize_t more = PreadRetrying(file.fd.get(), &probe, 1, done);
      if (more < 0) return std::nullopt;
      if (more == 0) return bytes;
      // Written to since the check: read on, but not past the limit.
      bytes.resize(size_t(std::min<uint64_t>(done + kChunk, size_limit + 1)));
    }
    const size_t want = std::min(kChunk, bytes.size() - done);
    const ssize_t got = PreadRetrying(file.fd.get(), bytes.data() + done, want, done);
    if (got < 0) return std::nullopt;
    if (got == 0) {  // shorter than when it was checked
      bytes.resize(done);
      return bytes;
    }
    done += size_t(got);
  }
}

}  // namespace pellucid
