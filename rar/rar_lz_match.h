// The matches of the RAR 2.0 LZ mode: decoding a match symbol (257-260,
// 261-268, 270-297, or 256 for the last match again) with its recent-distance
// bookkeeping, and the copy helpers both decoding loops share.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>

#include "rar/rar_constants.h"
#include "rar/rar_state.h"

// The decoding loops keep their bit register in machine registers only when
// these helpers are inlined into them.
#if defined(__GNUC__)
#define RAR_INLINE inline __attribute__((always_inline))
#else
#define RAR_INLINE inline
#endif

struct rar_match {
  uint32_t length;
  uint32_t distance;
};

// Consumes a code and its extra bits; returns the value of the extra bits.
RAR_INLINE uint32_t rar_take_code(rar_bit_register& bits, rar_code_entry code) {
  const uint64_t behind_code = bits.hold << code.CodeLength();
  bits.TakeBits(code.packed);
  return static_cast<uint32_t>((behind_code >> (63 - code.ExtraBits())) >> 1);
}

// The recent distances and the last match. A decoding loop works on a local
// copy: its output writes may alias the decoder state, which would make the
// compiler reload these fields after every byte.
struct rar_match_history {
  uint32_t recent[4];
  uint32_t index;
  uint32_t repeat_distance;
  uint32_t repeat_length;

  static rar_match_history Of(const rar_decoder_state& decoder) {
    rar_match_history history;
    std::memcpy(history.recent, decoder.recent_distances, sizeof history.recent);
    history.index = decoder.recent_index;
    history.repeat_distance = decoder.repeat_distance;
    history.repeat_length = decoder.repeat_length;
    return history;
  }
  void StoreInto(rar_decoder_state& decoder) const {
    std::memcpy(decoder.recent_distances, recent, sizeof recent);
    decoder.recent_index = index;
    decoder.repeat_distance = repeat_distance;
    decoder.repeat_length = repeat_length;
  }
  void Push(uint32_t distance) {
    recent[index & 3] = distance;
    index++;
  }
  // Records a match other than a repeat of the last one.
  rar_match Record(rar_match match) {
    Push(match.distance);
    repeat_distance = match.distance;
    repeat_length = match.length;
    return match;
  }
};

// Symbols 257-260: one of the four recent distances with a coded length.
RAR_INLINE rar_match rar_decode_recent_match(rar_match_history& history,
                                             const rar_decoder_state& decoder,
                                             rar_bit_register& bits, uint32_t symbol) {
  uint32_t distance = history.recent[(history.index - (symbol - 256)) & 3];
  rar_code_entry slot = rar_peek_code(decoder.repeat_length_table, bits);
  uint32_t length = kRarLengthBase[slot.Symbol()] + 2 + rar_take_code(bits, slot);
  length += (distance >= 0x101) + (distance >= 0x2000) + (distance >= 0x40000);
  return {length, distance};
}

// The length bonus of a long match, (distance >= 0x2000) + (distance >=
// 0x40000), looked up by distance / 0x2000 (distances reach 0x100000).
inline constexpr std::array<uint8_t, 0x100000 / 0x2000 + 1> kRarLongMatchBonus = [] {
  std::array<uint8_t, 0x100000 / 0x2000 + 1> bonus{};
  for (uint32_t i = 1; i < bonus.size(); ++i) bonus[i] = i * 0x2000 >= 0x40000 ? 2 : 1;
  return bonus;
}();

// Symbols 270-297 (code not yet consumed): a coded length and a coded distance.
RAR_INLINE rar_match rar_decode_long_match(const rar_decoder_state& decoder, rar_bit_register& bits,
                                           rar_code_entry code) {
  uint32_t length = kRarLengthBase[code.Symbol() - kRarFirstLongMatch] + 3;
  length += rar_take_code(bits, code);
  rar_code_entry slot = rar_peek_code(decoder.distance_table, bits);
  uint32_t distance = kRarDistanceBase[slot.Symbol()] + 1 + rar_take_code(bits, slot);
  length += kRarLongMatchBonus[distance >> 13];
  return {length, distance};
}

// Decodes a match symbol (256-268 or 270-297; code not yet consumed) and
// records it: the distance joins the recent ones, and every symbol but 256
// becomes the last match. The distance returned lies within 1 to 0x100000.
RAR_INLINE rar_match rar_decode_match(rar_match_history& history, const rar_decoder_state& decoder,
                                      rar_bit_register& bits, rar_code_entry code) {
  const uint32_t symbol = code.Symbol();
  if (symbol >= kRarFirstLongMatch) [[likely]]
    return history.Record(rar_decode_long_match(decoder, bits, code));
  if (symbol > kRarLastRecentMatch) {
    // 261-268: a length-2 match at a short distance.
    uint32_t slot = symbol - (kRarLastRecentMatch + 1);
    return history.Record({2, kRarShortDistanceBase[slot] + 1 + rar_take_code(bits, code)});
  }
  bits.TakeBits(code.packed);
  rar_match match;
  if (symbol == kRarRepeatLastMatch) {
    history.Push(history.repeat_distance);
    match = {history.repeat_length, history.repeat_distance};
  } else {
    match = history.Record(rar_decode_recent_match(history, decoder, bits, symbol));
  }
  // Window positions wrap, so a distance acts modulo the window's size: the
  // distance 0 of a fresh start's recent distances reads the very byte being
  // written, the one written a whole window earlier (or a zero of the
  // cleared window). Coded distances lie within 1 to 0x100000 already.
  if (match.distance == 0) match.distance = kRarWindowSize;
  return match;
}

// Moves n bytes (n <= 16, or 32) through registers, so overlapping ranges
// are well defined: all n are read before any is written.
template <uint32_t n>
inline void rar_move_bytes(uint8_t* to, const uint8_t* from) {
  if constexpr (n == 32) {
    uint8_t low[16], high[16];
    std::memcpy(low, from, 16);
    std::memcpy(high, from + 16, 16);
    std::memcpy(to, low, 16);
    std::memcpy(to + 16, high, 16);
  } else {
    static_assert(n <= 16);
    uint8_t bytes[n];
    std::memcpy(bytes, from, n);
    std::memcpy(to, bytes, n);
  }
}
