#include "rar/rar_decode_table.h"

#include <algorithm>
#include <iterator>

namespace {

// The code length of a left-aligned 16-bit code b: the smallest L of 1 to 14
// with b < limits[L], else 15.
uint32_t CodeLength(const rar_decode_table& table, uint32_t b) {
  uint32_t length = 1;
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
// start with the same 10 bits have the same code length L <= 10: they then
// share their top L bits and land on the same code, as does everything
// between. The values of length L are [limits[L - 1], limits[L]) (ties in
// limits leave the range empty), and a reachable limits[L - 1] is
// code << (16 - L), so each code of length L covers an aligned run of
// 2^(10 - L) prefixes.
void BuildQuickTable(rar_decode_table& table) {
  constexpr uint32_t kSpan = 1u << (16 - kRarQuickBits);  // values per prefix
  std::fill(std::begin(table.quick), std::end(table.quick), 0);
  for (uint32_t length = 1; length <= kRarQuickBits; ++length) {
    const uint32_t lower = table.limits[length - 1];
    const uint32_t upper = table.limits[length];
    if (upper < kSpan - 1) continue;
    // Prefixes whose lowest value is at least lower and whose highest (the
    // lowest + kSpan - 2, the last bit being ignored) is below upper.
    const uint32_t first = (lower + kSpan - 1) / kSpan;
    const uint32_t end = (upper - (kSpan - 1)) / kSpan + 1;
    const uint32_t run = 1u << (kRarQuickBits - length);
    for (uint32_t prefix = first; prefix < end;) {
      const uint32_t b = prefix * kSpan;
      const uint32_t entry = EntryAt(table, SlotOfLength(table, b, length)).packed;
      const uint32_t run_end = std::min(end, (prefix / run + 1) * run);
      for (; prefix < run_end; ++prefix) table.quick[prefix] = entry;
    }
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
