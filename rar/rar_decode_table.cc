#include "rar/rar_decode_table.h"

#include <algorithm>
#include <iterator>

namespace {

// The code length of a left-aligned 16-bit code b: the smallest L of 1 to 14
// with b < limits[L], else 15.
uint32_t CodeLength(const rar_decode_table& table, uint32_t b) {
  for (uint32_t length = 1; length < 15; ++length) {
    if (b < table.limits[length]) return length;
  }
  return 15;
}

struct Slot {
  uint32_t length;
  uint32_t index;
};

Slot LocateCode(const rar_decode_table& table, uint32_t peeked_bits) {
  uint32_t b = peeked_bits & 0xFFFE;
  uint32_t length = CodeLength(table, b);
  uint32_t index = table.positions[length] + ((b - table.limits[length - 1]) >> (16 - length));
  return {length, index};
}

uint32_t SymbolAt(const rar_decode_table& table, uint32_t index) {
  return index < table.symbol_count ? table.symbols[index] : table.symbols[0];
}

// A quick entry is usable when the lowest and the highest 16-bit values that
// start with the same 10 bits land on the same code: length and index both
// grow with the bits, so everything between lands there too.
void BuildQuickTable(rar_decode_table& table) {
  for (uint32_t prefix = 0; prefix < (1u << kRarQuickBits); ++prefix) {
    uint32_t low = prefix << (16 - kRarQuickBits);
    uint32_t high = low | ((1u << (16 - kRarQuickBits)) - 1);
    Slot first = LocateCode(table, low);
    Slot last = LocateCode(table, high);
    bool same_symbol = first.index == last.index ||
                       (first.index >= table.symbol_count && last.index >= table.symbol_count);
    bool usable = first.length == last.length && first.length <= kRarQuickBits && same_symbol;
    table.quick[prefix] =
        usable ? static_cast<uint16_t>((SymbolAt(table, first.index) << 4) | first.length) : 0;
  }
}

}  // namespace

void rar_build_decode_table(rar_decode_table& table, const uint8_t* lengths, uint32_t count) {
  count = std::min(count, kRarMaxSymbols);
  uint32_t length_counts[16] = {};
  for (uint32_t i = 0; i < count; ++i) length_counts[lengths[i] & 15]++;
  length_counts[0] = 0;

  table.limits[0] = 0;
  table.positions[0] = 0;
  uint32_t code = 0;
  for (uint32_t length = 1; length < 16; ++length) {
    code = 2 * (code + length_counts[length]);
    table.limits[length] = std::min<uint32_t>(code << (15 - length), 0xFFFF);
    table.positions[length] = table.positions[length - 1] + length_counts[length - 1];
  }

  std::fill(std::begin(table.symbols), std::end(table.symbols), 0);
  uint32_t next_place[16];
  std::copy(std::begin(table.positions), std::end(table.positions), next_place);
  for (uint32_t symbol = 0; symbol < count; ++symbol) {
    uint32_t length = lengths[symbol] & 15;
    if (length != 0) table.symbols[next_place[length]++] = static_cast<uint16_t>(symbol);
  }
  table.symbol_count = count;
  BuildQuickTable(table);
}

rar_symbol_match rar_match_symbol(const rar_decode_table& table, uint32_t peeked_bits) {
  Slot slot = LocateCode(table, peeked_bits);
  return {SymbolAt(table, slot.index), slot.length};
}
