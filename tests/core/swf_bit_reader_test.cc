/*
 * Checks bit-field reads over a byte range, including alignment and running out of input. The
 * first test round-trips values through SwfBitWriter, so it proves only that writer and reader
 * agree; the later ones read literal bytes, which pin the bit order independently.
 */
#include "core/swf_bit_reader.h"

#include <gtest/gtest.h>

#include <vector>

#include "sample/swf_writer.h"

namespace pellucid {
namespace {

// Writes `prefix_bits` zero bits, then `value` as an n-bit signed field, and
// reads it back at that position.
TEST(SwfBitReaderTest, ReadsSignedFieldsAtEveryBitPosition) {
  const int32_t values[] = {0, 1, -1, 800, -20, 11000, -32768, 0x3FFFFFFF, INT32_MIN};
  // Prefixes 0 to 7 cover each start bit within a byte. INT32_MIN needs 32 bits, so after a 7-bit
  // prefix it ends at bit 39 and spans five bytes.
  for (uint32_t prefix = 0; prefix < 8; ++prefix) {
    for (const int32_t value : values) {
      const uint32_t width = SignedBitsFor({value});
      SwfBitWriter writer;
      writer.WriteUBits(prefix, 0);
      writer.WriteSBits(width, value);
      // Alternating bits right behind the value expose a read that consumed one bit too many or
      // too few.
      writer.WriteUBits(7, 0x55);
      const auto bytes = writer.Take();
      SwfBitReader reader(bytes.data(), bytes.data() + bytes.size());
      EXPECT_EQ(reader.ReadUBits(prefix), 0u);
      EXPECT_EQ(reader.ReadSBits(width), value) << "prefix " << prefix << " width " << width;
      EXPECT_EQ(reader.ReadUBits(7), 0x55u);
      EXPECT_TRUE(reader.ok());
    }
  }
}

TEST(SwfBitReaderTest, FieldEndingOnByteBoundaryLeavesCursorOnNextByte) {
  const uint8_t bytes[] = {0xAB, 0xCD};
  SwfBitReader reader(bytes, bytes + 2);
  // 0xAB is 10101011, taken from the top bit down: 101, then 01011.
  EXPECT_EQ(reader.ReadUBits(3), 0b101u);
  EXPECT_EQ(reader.ReadUBits(5), 0b01011u);
  EXPECT_EQ(reader.cursor(), bytes + 1);
  EXPECT_EQ(reader.bit_offset(), 0u);
  reader.AlignToByte();  // already aligned: no move
  EXPECT_EQ(reader.cursor(), bytes + 1);
}

TEST(SwfBitReaderTest, ZeroWidthReadsGiveZeroAndConsumeNothing) {
  const uint8_t bytes[] = {0xFF};
  SwfBitReader reader(bytes, bytes + 1);
  EXPECT_EQ(reader.ReadUBits(0), 0u);
  EXPECT_EQ(reader.ReadSBits(0), 0);
  EXPECT_EQ(reader.ReadUBits(32 - 24), 0xFFu);
  EXPECT_TRUE(reader.ok());
}

TEST(SwfBitReaderTest, ReadingPastTheEndFailsWithoutTouchingIt) {
  const uint8_t bytes[] = {0xFF, 0xFF};
  SwfBitReader reader(bytes, bytes + 2);
  reader.ReadUBits(5);
  EXPECT_EQ(reader.ReadUBits(12), 0u);  // needs 17 bits of 16
  EXPECT_FALSE(reader.ok());
  // Bits still remain and all are ones, so the zero shows that a failed read makes later ones fail
  // too.
  EXPECT_EQ(reader.ReadUBits(1), 0u);
  SwfBitReader aligned(bytes, bytes + 2);
  aligned.ReadUBits(9);
  aligned.ReadByte();  // aligns to the end; no byte left
  EXPECT_FALSE(aligned.ok());
}

}  // namespace
}  // namespace pellucid
