// Little-endian field reader over a byte range. A read past the end fails
// (returns false) instead of touching bytes outside the range.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

class RarByteReader {
 public:
  explicit RarByteReader(std::span<const uint8_t> bytes) : bytes_(bytes) {}

  bool Skip(size_t count) {
    if (count > bytes_.size() - offset_) return false;
    offset_ += count;
    return true;
  }
  template <typename T>
  bool Read(T& value) {
    static_assert(sizeof(T) <= 8);
    if (sizeof(T) > bytes_.size() - offset_) return false;
    uint64_t result = 0;
    for (size_t i = 0; i < sizeof(T); ++i) result |= uint64_t{bytes_[offset_ + i]} << (8 * i);
    value = static_cast<T>(result);
    offset_ += sizeof(T);
    return true;
  }

 private:
  std::span<const uint8_t> bytes_;
  size_t offset_ = 0;
};
