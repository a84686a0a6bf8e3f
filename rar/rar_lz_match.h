// The matches of the RAR 2.0 LZ mode: decoding a match symbol (257-260,
// 261-268, 270-297, or 256 for the last match again) with its recent-distance
// bookkeeping, and the copy helpers both decoding loops share.
#pragma once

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

RAR_INLINE void rar_push_distance(rar_decoder_state& decoder, uint32_t distance) {
  decoder.recent_distances[decoder.recent_index & 3] = distance;
  decoder.recent_index++;
}

// Symbols 257-260: one of the four recent distances with a coded length.
RAR_INLINE rar_match rar_decode_recent_match(rar_decoder_state& decoder, rar_bit_register& bits,
                                             uint32_t symbol) {
  uint32_t distance = decoder.recent_distances[(decoder.recent_index - (symbol - 256)) & 3];
  uint32_t slot = rar_decode_symbol(decoder.repeat_length_table, bits);
  uint32_t length = kRarLengthBase[slot] + 2 + bits.ReadBits(kRarLengthBits[slot]);
  length += (distance >= 0x101) + (distance >= 0x2000) + (distance >= 0x40000);
  return {length, distance};
}

// Symbols 261-268: a length-2 match at a short distance.
RAR_INLINE rar_match rar_decode_short_match(rar_bit_register& bits, uint32_t symbol) {
  uint32_t slot = symbol - 261;
  uint32_t distance = kRarShortDistanceBase[slot] + 1 + bits.ReadBits(kRarShortDistanceBits[slot]);
  return {2, distance};
}

// Symbols 270-297: a coded length and a coded distance.
RAR_INLINE rar_match rar_decode_long_match(rar_decoder_state& decoder, rar_bit_register& bits,
                                           uint32_t symbol) {
  uint32_t slot = symbol - kRarFirstLongMatch;
  uint32_t length = kRarLengthBase[slot] + 3 + bits.ReadBits(kRarLengthBits[slot]);
  uint32_t distance_slot = rar_decode_symbol(decoder.distance_table, bits);
  uint32_t distance =
      kRarDistanceBase[distance_slot] + 1 + bits.ReadBits(kRarDistanceBits[distance_slot]);
  length += (distance >= 0x2000) + (distance >= 0x40000);
  return {length, distance};
}

// Decodes a match symbol (256-268 or 270-297) and records it: the distance
// joins the recent ones, and every symbol but 256 becomes the last match.
RAR_INLINE rar_match rar_decode_match(rar_decoder_state& decoder, rar_bit_register& bits,
                                      uint32_t symbol) {
  if (symbol == kRarRepeatLastMatch) {
    rar_push_distance(decoder, decoder.repeat_distance);
    return {decoder.repeat_length, decoder.repeat_distance};
  }
  rar_match match;
  if (symbol <= kRarLastRecentMatch) {
    match = rar_decode_recent_match(decoder, bits, symbol);
  } else if (symbol <= kRarLastShortMatch) {
    match = rar_decode_short_match(bits, symbol);
  } else {
    match = rar_decode_long_match(decoder, bits, symbol);
  }
  rar_push_distance(decoder, match.distance);
  decoder.repeat_distance = match.distance;
  decoder.repeat_length = match.length;
  return match;
}

// Moves n bytes (n <= 8) through a register, so overlapping ranges are well defined.
template <uint32_t n>
inline void rar_move_bytes(uint8_t* to, const uint8_t* from) {
  uint8_t bytes[n];
  std::memcpy(bytes, from, n);
  std::memcpy(to, bytes, n);
}
