// The bytes of a whole input file in one buffer.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>

namespace pellucid {

// Inputs at or above this size are refused: sizes and offsets of movies are
// 32-bit signed values.
constexpr uint64_t kMaxInputSize = (uint64_t{1} << 31) - 1;

// Raises FileError for an input of `size` bytes when it is too large.
void RefuseOversizedInput(uint64_t size, const std::filesystem::path& path);

struct FileImage {
  std::unique_ptr<uint8_t[]> bytes;
  uint32_t size = 0;

  const uint8_t* begin() const { return bytes.get(); }
  const uint8_t* end() const { return bytes.get() + size; }
};

// Reads the whole file at `path`. Returns false, with no message, when the
// file cannot be opened or holds no byte. A read error, or a file of 2 GiB
// or more, raises FileError.
bool ReadFileImage(const std::filesystem::path& path, FileImage& image);

}  // namespace pellucid
