#include "rar/rar_decode_table.h"

#include <algorithm>
#include <iterator>

namespace {

// The code length of a left-aligned 16-bit code b: the smallest L of 1 to 14
// with b < limits[L], else 15. limits[] never decreases, so a search for a
// larger b may start from the length found for a smaller one.
uint32_t CodeLength(const rar_decode_table& table, uint32_t b, uint32_t from = 1) {
  uint32_t length = from;
  while (length < 15 && b >= table.limits[length]) ++length;
  return length;
}

struct Slot {
  uint32_t length;
  uint32_t index;
};

Slot SlotOfLength(const rar_decode_table& table, uint32_t b, uint32_t length) {
  return {length, table.positions[length] + ((b - table.limits[length - 1]) >> (16 - length))};
}

Slot LocateCode(const rar_decode_table& table, uint32_t peeked_bits) {
  uint32_t b = peeked_bits & 0xFFFE;
  return SlotOfLength(table, b, CodeLength(table, b));
}

uint32_t SymbolAt(const rar_decode_table& table, uint32_t index) {
  return index < table.symbol_count ? table.symbols[index] : table.symbols[0];
}

rar_code_entry EntryAt(const rar_decode_table& table, const Slot& slot) {
  uint32_t symbol = SymbolAt(table, slot.index);
  uint32_t extra = table.extra_bits != nullptr ? table.extra_bits[symbol] : 0;
  return {symbol << 16 | extra << 8 | (slot.length + extra)};
}

// A quick entry is usable when the lowest and the highest 16-bit values that
// start with the same 10 bits land on the same code: length and index both
// grow with the bits, so everything between lands there too.
void BuildQuickTable(rar_decode_table& table) {
  constexpr uint32_t kSpan = 1u << (16 - kRarQuickBits);
  uint32_t low_length = 1, high_length = 1;
  for (uint32_t prefix = 0; prefix < (1u << kRarQuickBits); ++prefix) {
    uint32_t low = prefix * kSpan;
    uint32_t high = (low | (kSpan - 1)) & 0xFFFE;
    low_length = CodeLength(table, low, low_length);
    high_length = CodeLength(table, high, high_length);
    Slot first = SlotOfLength(table, low, low_length);
    Slot last = SlotOfLength(table, high, high_length);
    bool same_symbol = first.index == last.index ||
                       (first.index >= table.symbol_count && last.index >= table.symbol_count);
    bool usable = first.length == last.length && first.length <= kRarQuickBits && same_symbol;
    table.quick[prefix] = usable ? EntryAt(table, first).packed : 0;
  }
}

}  // namespace

void rar_build_decode_table(rar_decode_table& table, const uint8_t* lengths, uint32_t count,
                            const uint8_t* extra_bits) {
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
  table.extra_bits = extra_bits;
  BuildQuickTable(table);
}

rar_symbol_match rar_match_symbol(const rar_decode_table& table, uint32_t peeked_bits) {
  Slot slot = LocateCode(table, peeked_bits);
  return {SymbolAt(table, slot.index), slot.length};
}

rar_code_entry rar_find_code(const rar_decode_table& table, uint32_t peeked_bits) {
  return EntryAt(table, LocateCode(table, peeked_bits));
}
