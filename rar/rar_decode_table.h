// Canonical Huffman decoding tables of the RAR 2.0 decompressor.
//
// Codes are canonical: ordered by length, then by symbol value. limits[L] is
// the exclusive upper bound of the codes of length L or less, left-aligned to
// 16 bits (at most 0xFFFF); positions[L] is the index in symbols of the first
// symbol of length L. On top of that, quick[] maps the next 10 stream bits to
// a code entry when those bits alone decide the symbol, and to 0 when the
// slow search over limits is needed; both give the same symbol.
//
// A code entry also counts the extra bits the alphabet sends behind the
// symbol (a length's or a distance's low bits), so that the decoder consumes
// code and extra bits with one shift and takes no second look-up to learn how
// many bits to read.
#pragma once

#include <cstdint>

#include "rar/rar_bit_input.h"

constexpr uint32_t kRarMaxSymbols = 298;
constexpr uint32_t kRarQuickBits = 10;

// A decoded code: symbol << 16 | extra bits << 8 | (code length + extra bits).
// Never 0: every code is at least one bit long.
struct rar_code_entry {
  uint32_t packed;

  uint32_t Symbol() const { return packed >> 16; }
  uint32_t ExtraBits() const { return (packed >> 8) & 0xFF; }
  // Bits of the code and its extra bits together.
  uint32_t TotalBits() const { return packed & 0xFF; }
  uint32_t CodeLength() const { return TotalBits() - ExtraBits(); }
};

struct rar_decode_table {
  uint32_t symbol_count = 0;
  uint32_t limits[16] = {};
  uint32_t positions[16] = {};
  // Entries beyond the symbols with a code (an incomplete code) hold 0.
  uint16_t symbols[kRarMaxSymbols] = {};
  // Extra bits sent behind each symbol (symbol_count entries), or null when
  // the alphabet sends none.
  const uint8_t* extra_bits = nullptr;
  uint32_t quick[1u << kRarQuickBits] = {};
};

// Builds table from count code lengths (0-15; 0 = no code), count <= 298.
// extra_bits, when not null, holds count entries of at most 16 and must
// outlive the table.
void rar_build_decode_table(rar_decode_table& table, const uint8_t* lengths, uint32_t count,
                            const uint8_t* extra_bits = nullptr);

// The symbol and code length that the 16 peeked bits select.
struct rar_symbol_match {
  uint32_t symbol;
  uint32_t length;
};
rar_symbol_match rar_match_symbol(const rar_decode_table& table, uint32_t peeked_bits);

// The code entry that the 16 peeked bits select, by the search over limits.
rar_code_entry rar_find_code(const rar_decode_table& table, uint32_t peeked_bits);

// The code entry at the input's position, without consuming it.
template <typename BitInput>
inline rar_code_entry rar_peek_code(const rar_decode_table& table, const BitInput& input) {
  uint32_t entry = table.quick[input.template PeekBits<kRarQuickBits>()];
  if (entry != 0) [[likely]]
    return {entry};
  return rar_find_code(table, input.Peek16());
}

// Decodes one symbol and consumes its code, not its extra bits (input:
// rar_bit_cursor or rar_bit_register).
template <typename BitInput>
inline uint32_t rar_decode_symbol(const rar_decode_table& table, BitInput& input) {
  rar_code_entry code = rar_peek_code(table, input);
  input.AddBits(code.CodeLength());
  return code.Symbol();
}
