// The bytes of a whole input in one buffer, read without ever blocking on
// something that is not a file.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>

#include "platform/system_error.h"
#include "platform/whole_file.h"

namespace pellucid {

class FileError;

// Inputs at or above this size are refused: sizes and offsets of movies are
// 32-bit signed values.
constexpr uint64_t kMaxInputSize = (uint64_t{1} << 31) - 1;

// Raises FileError for an input of `size` bytes when it is too large.
void RefuseOversizedInput(uint64_t size, const std::filesystem::path& path);

// Raises the FileError for an input of `type` that is not read because it
// is not a regular file: a folder is access denied ("is a folder"),
// anything else "not a regular file".
[[noreturn]] void RefuseNonRegularFile(FileType type, const std::filesystem::path& path);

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

// Reads the whole input at `path` into `image`. The open itself never
// blocks. A regular file is read as long as it was when opened; a pipe or
// FIFO is read to its end (one that has no writer ends at once); anything
// else is refused unread with a FileError: a folder as access denied ("is a
// folder"), a device or socket as "not a regular file". Returns the error
// of a failed open, or no error when the input was opened (the image may be
// empty). Read errors and inputs of 2 GiB or more raise FileError.
SystemError ReadInputImage(const std::filesystem::path& path, FileImage& image,
                           const ReadProgress& progress = {});

}  // namespace pellucid
