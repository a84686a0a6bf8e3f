// Length and distance slots of the RAR 2.0 LZ mode. Each base follows from
// its bits: base[0] = 0, base[i + 1] = base[i] + 2^bits[i].
#pragma once

#include <array>
#include <cstdint>

inline constexpr uint8_t kRarLengthBits[28] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2,
                                               2, 2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5};
inline constexpr uint32_t kRarLengthBase[28] = {0,  1,  2,  3,   4,   5,   6,   7,  8,  10,
                                                12, 14, 16, 20,  24,  28,  32,  40, 48, 56,
                                                64, 80, 96, 112, 128, 160, 192, 224};

inline constexpr uint8_t kRarDistanceBits[48] = {
    0,  0,  0,  0,  1,  1,  2,  2,  3,  3,  4,  4,  5,  5,  6,  6,  7,  7,  8,  8,  9,  9,  10, 10,
    11, 11, 12, 12, 13, 13, 14, 14, 15, 15, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16};
inline constexpr uint32_t kRarDistanceBase[48] = {
    0,      1,      2,      3,      4,      6,      8,      12,     16,     24,     32,     48,
    64,     96,     128,    192,    256,    384,    512,    768,    1024,   1536,   2048,   3072,
    4096,   6144,   8192,   12288,  16384,  24576,  32768,  49152,  65536,  98304,  131072, 196608,
    262144, 327680, 393216, 458752, 524288, 589824, 655360, 720896, 786432, 851968, 917504, 983040};

inline constexpr uint8_t kRarShortDistanceBits[8] = {2, 2, 3, 4, 5, 6, 6, 6};
inline constexpr uint32_t kRarShortDistanceBase[8] = {0, 4, 8, 16, 32, 64, 128, 192};

// Symbols of the LZ mode's main alphabet.
constexpr uint32_t kRarRepeatLastMatch = 256;
constexpr uint32_t kRarLastRecentMatch = 260;
constexpr uint32_t kRarLastShortMatch = 268;
constexpr uint32_t kRarLzTableRead = 269;
constexpr uint32_t kRarFirstLongMatch = 270;
constexpr uint32_t kRarAudioTableRead = 256;

constexpr uint32_t kRarMainSymbols = 298;
constexpr uint32_t kRarDistanceSymbols = 48;
constexpr uint32_t kRarRepeatLengthSymbols = 28;
constexpr uint32_t kRarBitLengthSymbols = 19;
constexpr uint32_t kRarAudioSymbols = 257;
constexpr uint32_t kRarLzTableSize =
    kRarMainSymbols + kRarDistanceSymbols + kRarRepeatLengthSymbols;

// The extra bits behind each symbol of the LZ mode's main alphabet: a short
// match's distance bits (261-268) and a long match's length bits (270-297).
inline constexpr std::array<uint8_t, kRarMainSymbols> kRarMainExtraBits = [] {
  std::array<uint8_t, kRarMainSymbols> bits{};
  for (uint32_t slot = 0; slot < 8; ++slot)
    bits[kRarLastRecentMatch + 1 + slot] = kRarShortDistanceBits[slot];
  for (uint32_t slot = 0; slot < 28; ++slot) bits[kRarFirstLongMatch + slot] = kRarLengthBits[slot];
  return bits;
}();
