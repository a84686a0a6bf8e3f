// Canonical Huffman decoding tables of the RAR 2.0 decompressor.
//
// Codes are canonical: ordered by length, then by symbol value. limits[L] is
// the exclusive upper bound of the codes of length L or less, left-aligned to
// 16 bits (at most 0xFFFF); positions[L] is the index in symbols of the first
// symbol of length L. On top of that, quick[] maps the next 10 stream bits to
// (symbol << 4 | length) when those bits alone decide the symbol, and to 0
// when the slow search over limits is needed; both give the same symbol.
#pragma once

#include <cstdint>

#include "rar/rar_bit_input.h"

constexpr uint32_t kRarMaxSymbols = 298;
constexpr uint32_t kRarQuickBits = 10;

struct rar_decode_table {
  uint32_t symbol_count = 0;
  uint32_t limits[16] = {};
  uint32_t positions[16] = {};
  // Entries beyond the symbols with a code (an incomplete code) hold 0.
  uint16_t symbols[kRarMaxSymbols] = {};
  uint16_t quick[1u << kRarQuickBits] = {};
};

// Builds table from count code lengths (0-15; 0 = no code), count <= 298.
void rar_build_decode_table(rar_decode_table& table, const uint8_t* lengths, uint32_t count);

// The symbol and code length that the 16 peeked bits select.
struct rar_symbol_match {
  uint32_t symbol;
  uint32_t length;
};
rar_symbol_match rar_match_symbol(const rar_decode_table& table, uint32_t peeked_bits);

// Decodes one symbol and consumes its code (input: rar_bit_cursor or rar_bit_register).
template <typename BitInput>
inline uint32_t rar_decode_symbol(const rar_decode_table& table, BitInput& input) {
  uint32_t bits = input.Peek16();
  uint32_t entry = table.quick[bits >> (16 - kRarQuickBits)];
  if (entry != 0) {
    input.AddBits(entry & 15);
    return entry >> 4;
  }
  rar_symbol_match match = rar_match_symbol(table, bits);
  input.AddBits(match.length);
  return match.symbol;
}
