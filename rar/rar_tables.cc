// rar_read_tables: the code lengths of the next block.
//
// A table read starts with 2 bits: the multimedia flag and the "keep" flag
// (clear: the previous code lengths count as 0). The multimedia mode adds 2
// bits of channel count - 1. Then come 19 code lengths of 4 bits for the
// code-length alphabet, and with it the block's code lengths, each sent as
// (length - previous length) mod 16 (symbols 0-15), or as a run: 16 repeats
// the entry before 3-6 times, 17 writes 3-10 zeros, 18 writes 11-138 zeros.
#include <algorithm>
#include <cstring>

#include "rar/rar_constants.h"
#include "rar/rar_unpack.h"

namespace {

constexpr uint32_t kTableReadRefill = 8167;
constexpr uint32_t kLengthSymbolRefill = 8187;

// Reads the block's code lengths into table (count entries); a run never
// writes past count.
void ReadCodeLengths(rar_reader_state& state, uint8_t* table, uint32_t count) {
  rar_decoder_state& decoder = state.decoder;
  uint32_t filled = 0;
  while (filled < count) {
    if (decoder.input.byte_pos > kLengthSymbolRefill) rar_fill_input(state);
    rar_bit_cursor cursor = decoder.input.Cursor();
    uint32_t symbol = rar_decode_symbol(decoder.bit_length_table, cursor);
    if (symbol < 16) {
      table[filled] = static_cast<uint8_t>((symbol + decoder.previous_lengths[filled]) & 15);
      ++filled;
    } else {
      uint32_t run = 0;
      uint8_t value = 0;
      if (symbol == 16) {
        run = cursor.ReadBits(2) + 3;
        // At the first entry there is nothing to repeat: it repeats 0.
        value = filled > 0 ? table[filled - 1] : 0;
      } else if (symbol == 17) {
        run = cursor.ReadBits(3) + 3;
      } else {
        run = cursor.ReadBits(7) + 11;
      }
      run = std::min(run, count - filled);
      std::memset(table + filled, value, run);
      filled += run;
    }
    decoder.input.Store(cursor);
  }
}

void BuildBlockTables(rar_decoder_state& decoder, const uint8_t* table) {
  if (decoder.audio_mode) {
    for (int32_t channel = 0; channel < decoder.channel_count; ++channel) {
      rar_build_decode_table(decoder.audio_tables[channel], table + kRarAudioSymbols * channel,
                             kRarAudioSymbols);
    }
    return;
  }
  rar_build_decode_table(decoder.main_table, table, kRarMainSymbols, kRarMainExtraBits.data());
  rar_build_decode_table(decoder.distance_table, table + kRarMainSymbols, kRarDistanceSymbols,
                         kRarDistanceBits);
  rar_build_decode_table(decoder.repeat_length_table, table + kRarMainSymbols + kRarDistanceSymbols,
                         kRarRepeatLengthSymbols, kRarLengthBits);
}

}  // namespace

void rar_read_tables(rar_reader_state& state) {
  rar_decoder_state& decoder = state.decoder;
  if (decoder.input.byte_pos > kTableReadRefill) rar_fill_input(state);
  rar_bit_cursor cursor = decoder.input.Cursor();
  uint32_t bits = cursor.Peek16();
  decoder.audio_mode = (bits & 0x8000) != 0;
  if ((bits & 0x4000) == 0) std::memset(decoder.previous_lengths, 0, kRarTableBytes);
  cursor.AddBits(2);

  uint32_t count = kRarLzTableSize;
  if (decoder.audio_mode) {
    decoder.channel_count = static_cast<int32_t>(((bits >> 12) & 3) + 1);
    if (decoder.current_channel >= decoder.channel_count) decoder.current_channel = 0;
    cursor.AddBits(2);
    count = kRarAudioSymbols * static_cast<uint32_t>(decoder.channel_count);
  }

  uint8_t bit_lengths[kRarBitLengthSymbols];
  for (uint8_t& length : bit_lengths) length = static_cast<uint8_t>(cursor.ReadBits(4));
  rar_build_decode_table(decoder.bit_length_table, bit_lengths, kRarBitLengthSymbols);
  decoder.input.Store(cursor);

  // Entries beyond the block's own stay 0 and pass into previous_lengths so.
  uint8_t table[kRarTableBytes] = {};
  ReadCodeLengths(state, table, count);
  BuildBlockTables(decoder, table);
  std::memcpy(decoder.previous_lengths, table, kRarTableBytes);
}
