/*
 * Takes bit fields from a byte range through one shared position; signed and byte reads go through
 * ReadUBits, whose failure is permanent.
 */
#include "core/swf_bit_reader.h"

namespace pellucid {

uint32_t SwfBitReader::ReadUBits(uint32_t n) {
  if (n > 32) n = 32;
  // Bits still available: whole bytes left minus those taken of the current one.
  const uint64_t available = static_cast<uint64_t>(end_ - cursor_) * 8 - bit_offset_;
  // Tested before any bit is taken, so a failed read leaves the position unmoved.
  if (!ok_ || (cursor_ >= end_ && n > 0) || n > available) {
    ok_ = false;
    return 0;
  }
  uint64_t value = 0;
  for (uint32_t remaining = n; remaining > 0;) {
    const uint32_t in_byte = 8 - bit_offset_;
    const uint32_t take = remaining < in_byte ? remaining : in_byte;
    // With 5 bits already taken and n = 6, the first pass takes 3 bits at shift 0, the second 3 at
    // shift 5.
    const uint32_t shift = in_byte - take;
    const uint32_t bits = (*cursor_ >> shift) & ((1u << take) - 1);
    value = (value << take) | bits;
    remaining -= take;
    bit_offset_ += take;
    if (bit_offset_ == 8) {
      bit_offset_ = 0;
      ++cursor_;
    }
  }
  return static_cast<uint32_t>(value);
}

int32_t SwfBitReader::ReadSBits(uint32_t n) {
  if (n > 32) n = 32;
  const uint32_t raw = ReadUBits(n);
  if (n == 0 || n == 32) return static_cast<int32_t>(raw);
  // For n = 5, raw 30 becomes 14 after the flip, and 14 - 16 = -2.
  const uint32_t sign = 1u << (n - 1);
  return static_cast<int32_t>(raw ^ sign) - static_cast<int32_t>(sign);
}

void SwfBitReader::AlignToByte() {
  if (bit_offset_ != 0) {
    bit_offset_ = 0;
    ++cursor_;
  }
}

uint8_t SwfBitReader::ReadByte() {
  AlignToByte();
  return static_cast<uint8_t>(ReadUBits(8));
}

}  // namespace pellucid
