#include "core/file_image.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/file_error.h"
#include "platform/unique_fd.h"

namespace pellucid {
namespace {

// Reads up to `size` bytes; fewer only when the file ends early.
uint64_t ReadFully(int fd, uint8_t* out, uint64_t size, const std::filesystem::path& path) {
  uint64_t done = 0;
  while (done < size) {
    const ssize_t got = ::read(fd, out + done, size - done);
    if (got < 0) {
      if (errno == EINTR) continue;
      ThrowFileErrorFromErrno(errno, path);
    }
    if (got == 0) break;
    done += static_cast<uint64_t>(got);
  }
  return done;
}

}  // namespace

void RefuseOversizedInput(uint64_t size, const std::filesystem::path& path) {
  if (size > kMaxInputSize) {
    throw FileError(FileErrorCause::kGeneric, path,
                    "input is 2 GiB or larger; such files are not supported");
  }
}

bool ReadFileImage(const std::filesystem::path& path, FileImage& image) {
  image = FileImage{};
  UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (fd.get() < 0) return false;
  struct stat info {};
  if (::fstat(fd.get(), &info) != 0) ThrowFileErrorFromErrno(errno, path);
  if (S_ISDIR(info.st_mode)) return false;
  const auto size = static_cast<uint64_t>(info.st_size);
  RefuseOversizedInput(size, path);
  if (size == 0) return false;
  image.bytes.reset(new uint8_t[size]);
  image.size = static_cast<uint32_t>(ReadFully(fd.get(), image.bytes.get(), size, path));
  if (image.size == 0) {
    image = FileImage{};
    return false;
  }
  return true;
}

}  // namespace pellucid
