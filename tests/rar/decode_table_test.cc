// Huffman tables and table reads of the decoder, driven directly.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "rar/rar_constants.h"
#include "rar/rar_decode_table.h"
#include "rar/rar_state.h"
#include "rar/rar_unpack.h"
#include "tests/rar/rar_test_support.h"

namespace pellucid::rar_test {
namespace {

// The quick lookup must give exactly what the search over limits gives, for
// complete, incomplete and over-full codes alike.
TEST(RarDecodeTableTest, QuickLookupAgreesWithTheLimitSearch) {
  uint32_t seed = 7;
  for (int round = 0; round < 60; ++round) {
    uint8_t lengths[kRarMaxSymbols] = {};
    uint32_t count = 19 + round * 4;
    for (uint32_t i = 0; i < count; ++i) {
      seed = seed * 1664525u + 1013904223u;
      uint32_t pick = seed >> 24;
      lengths[i] =
          static_cast<uint8_t>(pick < 90 ? 0 : (round % 3 == 0 ? pick % 16 : 1 + pick % 9));
    }
    // Extra bits behind each symbol (0-16), which the entries count too.
    uint8_t extra_bits[kRarMaxSymbols] = {};
    for (uint32_t i = 0; i < count; ++i) extra_bits[i] = static_cast<uint8_t>((i * 7 + round) % 17);
    rar_decode_table table;
    rar_build_decode_table(table, lengths, count, extra_bits);
    uint8_t buffer[8] = {};
    for (uint32_t bits = 0; bits < 0x10000; ++bits) {
      buffer[0] = static_cast<uint8_t>(bits >> 8);
      buffer[1] = static_cast<uint8_t>(bits);
      rar_bit_cursor cursor{buffer, 0, 0};
      rar_code_entry entry = rar_peek_code(table, cursor);
      uint32_t symbol = rar_decode_symbol(table, cursor);
      rar_symbol_match match = rar_match_symbol(table, bits);
      ASSERT_EQ(symbol, match.symbol) << round << " " << bits;
      ASSERT_EQ(cursor.byte_pos * 8 + cursor.bit_pos, match.length);
      ASSERT_EQ(entry.ExtraBits(), extra_bits[symbol]) << round << " " << bits;
      ASSERT_EQ(entry.TotalBits(), match.length + extra_bits[symbol]);
    }
  }
}

TEST(RarDecodeTableTest, IncompleteCodeLeavesZeroSymbols) {
  uint8_t lengths[5] = {0, 2, 0, 0, 0};  // one code of length 2: "00"
  rar_decode_table table;
  rar_build_decode_table(table, lengths, 5);
  EXPECT_EQ(rar_match_symbol(table, 0x0000).symbol, 1u);
  EXPECT_EQ(rar_match_symbol(table, 0x4000).symbol, 0u);  // unfilled entry
  EXPECT_EQ(rar_match_symbol(table, 0xC000).symbol, 1u);  // past the symbols: the first
}

TEST(RarDecodeTableTest, BasesFollowFromTheirBits) {
  for (int i = 1; i < 28; ++i)
    EXPECT_EQ(kRarLengthBase[i], kRarLengthBase[i - 1] + (1u << kRarLengthBits[i - 1]));
  for (int i = 1; i < 48; ++i)
    EXPECT_EQ(kRarDistanceBase[i], kRarDistanceBase[i - 1] + (1u << kRarDistanceBits[i - 1]));
  for (int i = 1; i < 8; ++i)
    EXPECT_EQ(kRarShortDistanceBase[i],
              kRarShortDistanceBase[i - 1] + (1u << kRarShortDistanceBits[i - 1]));
  EXPECT_EQ(kRarDistanceBase[47] + (1u << 16), 0x100000u);
}

// Reads one table from the given bits with the given previous lengths;
// returns the decoder afterwards.
std::unique_ptr<rar_reader_state> ReadTables(const rar_writer::BitWriter& bits,
                                             uint8_t previous_first) {
  auto state = std::make_unique<rar_reader_state>();
  rar_decoder_state& decoder = state->decoder;
  decoder.previous_lengths[0] = previous_first;
  std::memcpy(decoder.input.buffer, bits.bytes().data(), bits.bytes().size());
  decoder.input.data_end = decoder.input.valid_bytes = static_cast<uint32_t>(bits.bytes().size());
  state->packed_left = 0;
  rar_read_tables(*state);
  return state;
}

// Code-length symbols 0 and 3 with one-bit codes ("0" and "1").
rar_writer::BitWriter TableWithFirstSymbolThree(bool keep_previous) {
  rar_writer::BitWriter bits;
  bits.Write(keep_previous ? 0b01 : 0b00, 2);
  for (int i = 0; i < 19; ++i) bits.Write(i == 0 || i == 3 ? 1 : 0, 4);
  bits.WriteBit(1);                                // entry 0: symbol 3
  for (int i = 1; i < 374; ++i) bits.WriteBit(0);  // the rest: symbol 0
  return bits;
}

TEST(RarTableReadTest, LengthsAreAbsoluteOrDeltaCoded) {
  EXPECT_EQ(ReadTables(TableWithFirstSymbolThree(false), 14)->decoder.previous_lengths[0], 3);
  const auto state = ReadTables(TableWithFirstSymbolThree(true), 14);
  EXPECT_EQ(state->decoder.previous_lengths[0], 1);  // (3 + 14) mod 16
  EXPECT_FALSE(state->decoder.audio_mode);
}

// A run code 16 as the very first entry repeats 0; runs stop at the table end.
TEST(RarTableReadTest, RunsRepeatZeroAtTheStartAndStopAtTheEnd) {
  rar_writer::BitWriter bits;
  bits.Write(0b1011, 4);  // multimedia, keep, 4 channels
  for (int i = 0; i < 19; ++i) bits.Write(i == 16 || i == 2 ? 1 : 0, 4);  // 2: "0", 16: "1"
  bits.WriteBit(1), bits.Write(3, 2);               // 16: six times the entry before (none: 0)
  for (int i = 0; i < 1100; ++i) bits.WriteBit(0);  // 2 on a previous 0: length 2, past the end
  const auto state = ReadTables(bits, 9);
  const rar_decoder_state& decoder = state->decoder;
  EXPECT_TRUE(decoder.audio_mode);
  EXPECT_EQ(decoder.channel_count, 4);
  for (int i = 0; i < 6; ++i) EXPECT_EQ(decoder.previous_lengths[i], 0) << i;
  EXPECT_EQ(decoder.previous_lengths[6], 2);
  EXPECT_EQ(decoder.previous_lengths[1027], 2);
}

}  // namespace
}  // namespace pellucid::rar_test
