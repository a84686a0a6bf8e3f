// A cursor over the bit-packed fields of a movie header: fields are packed
// most significant bit first with no gaps, and may start and end anywhere in
// a byte. The reader never reads at or past `end`; a field that would need
// such a byte makes the reader fail, and every later read gives 0.
#pragma once

#include <cstdint>

namespace pellucid {

class SwfBitReader {
 public:
  SwfBitReader(const uint8_t* start, const uint8_t* end) : cursor_(start), end_(end) {}

  // The next n bits (0..32) as an unsigned number; n = 0 gives 0.
  uint32_t ReadUBits(uint32_t n);
  // The next n bits (0..32) as a two's complement number; n = 0 gives 0.
  int32_t ReadSBits(uint32_t n);
  // Moves to the start of the next byte unless already there.
  void AlignToByte();
  // The next byte, after AlignToByte(); 0 and failure past the end.
  uint8_t ReadByte();

  // False once any read needed a byte beyond the end.
  bool ok() const { return ok_; }
  const uint8_t* cursor() const { return cursor_; }
  uint32_t bit_offset() const { return bit_offset_; }

 private:
  const uint8_t* cursor_;
  const uint8_t* end_;
  uint32_t bit_offset_ = 0;  // bits of *cursor_ already taken, 0..7
  bool ok_ = true;
};

}  // namespace pellucid
