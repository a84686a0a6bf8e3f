#include "core/file_image.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/file_error.h"
#include "platform/unique_fd.h"

namespace pellucid {
namespace {

constexpr const char* kIsAFolder = "is a folder";
constexpr const char* kNotARegularFile = "not a regular file";

// Reads up to `size` bytes; fewer only when the input ends early.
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

// Chunks between which a reader that is told how far it is may stop.
constexpr uint64_t kReadChunk = uint64_t{8} << 20;

void ReadRegularFile(int fd, uint64_t size, const std::filesystem::path& path,
                     const ReadProgress& progress, FileImage& image) {
  RefuseOversizedInput(size, path);
  if (size == 0) return;
  image.bytes.reset(new uint8_t[size]);
  uint64_t done = 0;
  while (done < size) {
    const uint64_t want = progress ? std::min(kReadChunk, size - done) : size - done;
    const uint64_t got = ReadFully(fd, image.bytes.get() + done, want, path);
    done += got;
    if (got < want) break;  // the file is shorter than when it was opened
    if (progress && !progress(done, size)) {
      image.stopped = true;
      break;
    }
  }
  image.size = static_cast<uint32_t>(done);
}

// A pipe's length is unknown: the buffer grows until the writer is done.
void ReadStream(int fd, const std::filesystem::path& path, FileImage& image) {
  // Wait for data from now on; a FIFO without a writer still ends at once.
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0)
    ThrowFileErrorFromErrno(errno, path);
  image.from_stream = true;
  uint64_t capacity = 0, size = 0;
  for (;;) {
    if (size == capacity) {
      RefuseOversizedInput(capacity, path);
      const uint64_t grown =
          std::min<uint64_t>(std::max<uint64_t>(capacity * 2, 1 << 16), kMaxInputSize + 1);
      std::unique_ptr<uint8_t[]> bigger(new uint8_t[grown]);
      if (size > 0) std::memcpy(bigger.get(), image.bytes.get(), size);
      image.bytes = std::move(bigger);
      capacity = grown;
    }
    const uint64_t got = ReadFully(fd, image.bytes.get() + size, capacity - size, path);
    size += got;
    if (size < capacity) break;  // the writer closed its end
  }
  RefuseOversizedInput(size, path);
  image.size = static_cast<uint32_t>(size);
}

}  // namespace

void RefuseNonRegularFile(mode_t mode, const std::filesystem::path& path) {
  // Windows answers "access denied" when a folder is opened as a file; the
  // report keeps that cause, the detail says what the input really is.
  if (S_ISDIR(mode)) throw FileError(FileErrorCause::kAccessDenied, path, kIsAFolder);
  const char* what = S_ISCHR(mode)    ? "a character device"
                     : S_ISBLK(mode)  ? "a block device"
                     : S_ISSOCK(mode) ? "a socket"
                     : S_ISFIFO(mode) ? "a pipe"
                                      : "of an unknown type";
  throw FileError(FileErrorCause::kGeneric, path,
                  std::string(kNotARegularFile) + " (" + what + ")");
}

bool IsNonRegularFileRefusal(const FileError& error) {
  return error.detail() == kIsAFolder || error.detail().rfind(kNotARegularFile, 0) == 0;
}

void RefuseOversizedInput(uint64_t size, const std::filesystem::path& path) {
  if (size > kMaxInputSize) {
    throw FileError(FileErrorCause::kTooLarge, path,
                    "input is 2 GiB or larger; such files are not supported");
  }
}

int ReadInputImage(const std::filesystem::path& path, FileImage& image,
                   const ReadProgress& progress) {
  image = FileImage{};
  // O_NONBLOCK: opening a FIFO for reading would otherwise wait for a writer.
  UniqueFd fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  if (fd.get() < 0) return errno;
  struct stat info {};
  if (::fstat(fd.get(), &info) != 0) ThrowFileErrorFromErrno(errno, path);
  if (S_ISREG(info.st_mode)) {
    ReadRegularFile(fd.get(), static_cast<uint64_t>(info.st_size), path, progress, image);
  } else if (S_ISFIFO(info.st_mode)) {
    ReadStream(fd.get(), path, image);
  } else {
    RefuseNonRegularFile(info.st_mode, path);
  }
  if (image.size == 0) image.bytes.reset();
  return 0;
}

bool ReadFileImage(const std::filesystem::path& path, FileImage& image) {
  return ReadInputImage(path, image) == 0 && image.size > 0;
}

}  // namespace pellucid
