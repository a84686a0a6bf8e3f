// The bytes of a whole input in one buffer, read without ever blocking on
// something that is not a file.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>

namespace pellucid {

class FileError;

// Inputs at or above this size are refused: sizes and offsets of movies are
// 32-bit signed values.
constexpr uint64_t kMaxInputSize = (uint64_t{1} << 31) - 1;

// Raises FileError for an input of `size` bytes when it is too large.
void RefuseOversizedInput(uint64_t size, const std::filesystem::path& path);

// Raises the FileError for an input of file type `mode` (from stat) that is
// not read because it is not a regular file: a folder is access denied ("is
// a folder"), anything else "not a regular file".
[[noreturn]] void RefuseNonRegularFile(mode_t mode, const std::filesystem::path& path);

// Whether `error` is such a refusal.
bool IsNonRegularFileRefusal(const FileError& error);

struct FileImage {
  std::unique_ptr<uint8_t[]> bytes;
  uint32_t size = 0;
  bool from_stream = false;  // read from a pipe or FIFO to its end
  bool stopped = false;      // the reader was told to stop before the end

  const uint8_t* begin() const { return bytes.get(); }
  const uint8_t* end() const { return bytes.get() + size; }
};

// Told after each chunk of a regular file is read, with the bytes read so
// far and the file's size; false stops the read (FileImage::stopped).
using ReadProgress = std::function<bool(uint64_t done, uint64_t total)>;

// Reads the whole input at `path` into `image`. The open itself never
// blocks. A regular file is read as long as it was when opened; a pipe or
// FIFO is read to its end (one that has no writer ends at once); anything
// else is refused unread with a FileError: a folder as access denied ("is a
// folder"), a device or socket as "not a regular file". Returns the errno of
// a failed open, or 0 when the input was opened (the image may be empty).
// Read errors and inputs of 2 GiB or more raise FileError.
int ReadInputImage(const std::filesystem::path& path, FileImage& image,
                   const ReadProgress& progress = {});

// The same, with the plain scan's answer: false, with no message, when the
// input cannot be opened or holds no byte.
bool ReadFileImage(const std::filesystem::path& path, FileImage& image);

}  // namespace pellucid
