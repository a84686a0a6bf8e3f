// Test-only: writes bits most significant first, as the RAR 2.0 stream reads them.
#pragma once

#include <cstdint>
#include <vector>

namespace pellucid::rar_writer {

class BitWriter {
 public:
  // Appends the low count bits of value (count 0-32), highest first.
  void Write(uint32_t value, uint32_t count) {
    for (uint32_t i = count; i-- > 0;) WriteBit((value >> i) & 1);
  }
  void WriteBit(uint32_t bit) {
    if (bit_count_ % 8 == 0) bytes_.push_back(0);
    if (bit) bytes_.back() |= static_cast<uint8_t>(0x80 >> (bit_count_ % 8));
    ++bit_count_;
  }
  // Pads with zero bytes.
  void PadBytes(size_t count) {
    bytes_.insert(bytes_.end(), count, 0);
    bit_count_ = bytes_.size() * 8;
  }
  uint64_t bit_count() const { return bit_count_; }
  const std::vector<uint8_t>& bytes() const { return bytes_; }

 private:
  std::vector<uint8_t> bytes_;
  uint64_t bit_count_ = 0;
};

}  // namespace pellucid::rar_writer
