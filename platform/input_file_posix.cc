/*
 * Opens and reads files through POSIX descriptors. Open and OpenStandardInput each obtain a
 * descriptor and pass it to Adopt, which describes it with fstat, so type and identity belong to
 * what was opened even if the path is renamed meanwhile. Read and ReadAt share one loop that joins
 * short reads. A pipe from Open does not wait for data until WaitForData is called.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/file_status_posix.h"
#include "platform/input_file.h"

namespace pellucid {
namespace {

// Calls `read_some(into, size, done)` until `out` is full, the input ends
// or a read fails; an interrupted read is tried again.
template <typename ReadSome>
size_t ReadUntilFullOrEnd(std::span<uint8_t> out, const std::filesystem::path& path,
                          SystemError& error, ReadSome read_some) {
  size_t done = 0;
  while (done < out.size()) {
    // `done` also moves the offset for ReadAt: at offset 100, after a first read of 40 bytes, the
    // next one starts at 140.
    const ssize_t got = read_some(out.data() + done, out.size() - done, done);
    if (got < 0) {
      if (errno == EINTR) continue;
      // On a pipe still set not to wait, a read without data ends here with an error, unless no
      // writer is left.
      error = LastSystemError(path);
      break;
    }
    if (got == 0) break;
    done += size_t(got);
  }
  return done;
}

}  // namespace

InputFile InputFile::Adopt(intptr_t handle, const std::filesystem::path& path,
                           SystemError& error) {
  InputFile file;
  const int fd = static_cast<int>(handle);
  struct stat info {};
  if (::fstat(fd, &info) != 0) {
    error = LastSystemError(path);
    ::close(fd);
    return file;
  }
  file.handle_ = fd;
  file.type_ = FileTypeOfMode(info.st_mode);
  file.identity_ = IdentityOfStat(info);
  file.path_ = path;
  return file;
}

InputFile InputFile::Open(const std::filesystem::path& path, SystemError& error) {
  InputFile file;
  // O_NONBLOCK: opening a FIFO for reading would otherwise wait for a writer.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    error = LastSystemError(path);
    return file;
  }
  return Adopt(fd, path, error);
}

InputFile InputFile::OpenStandardInput(const std::filesystem::path& name, SystemError& error) {
  InputFile file;
  // The duplicate shares its read position with the standard input, so reading here moves both.
  const int fd = ::fcntl(STDIN_FILENO, F_DUPFD_CLOEXEC, 0);
  if (fd < 0) {
    error = LastSystemError(name);
    return file;
  }
  return Adopt(fd, name, error);
}

size_t InputFile::Read(std::span<uint8_t> out, SystemError& error) {
  return ReadUntilFullOrEnd(out, path_, error, [this](uint8_t* into, size_t size, size_t) {
    return ::read(int(handle_), into, size);
  });
}

size_t InputFile::ReadAt(uint64_t offset, std::span<uint8_t> out, SystemError& error) {
  return ReadUntilFullOrEnd(out, path_, error, [&](uint8_t* into, size_t size, size_t done) {
    return ::pread(int(handle_), into, size, off_t(offset + done));
  });
}

bool InputFile::WaitForData(SystemError& error) {
  const int flags = ::fcntl(int(handle_), F_GETFL);
  // Just O_NONBLOCK is cleared; the other status flags are written back as read.
  if (flags < 0 || ::fcntl(int(handle_), F_SETFL, flags & ~O_NONBLOCK) != 0) {
    error = LastSystemError(path_);
    return false;
  }
  return true;
}

void InputFile::Close() {
  if (handle_ != kClosed) ::close(int(handle_));
  // Marks the file closed, so a second Close, such as the destructor's, does nothing.
  handle_ = kClosed;
}

}  // namespace pellucid
