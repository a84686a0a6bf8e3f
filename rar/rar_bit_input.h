// The bit reader of the RAR 2.0 decompressor.
//
// Packed bytes are decoded from a fixed 8192-byte buffer. A refill copies the
// buffer's last 32 bytes to its start and reads up to 8160 new bytes behind
// them, so every position the decoder can reach between two refills (at most
// byte 8190, see the refill thresholds in rar_unpack.cc and rar_tables.cc)
// lies inside the buffer. Peeks load four bytes; the padding behind the
// buffer is never written and reads as zero.
//
// Bits are read most significant bit first: bit_pos 0 is the top bit of the
// byte at byte_pos.
#pragma once

#include <cstdint>

constexpr uint32_t kRarInputSize = 8192;
constexpr uint32_t kRarInputCarry = 32;  // bytes carried over by a refill

// A read position over a buffer of packed bytes. The decoder copies it into
// a local variable while it works, so that window writes need not reload it.
struct rar_bit_cursor {
  const uint8_t* buffer = nullptr;
  uint32_t byte_pos = 0;
  uint32_t bit_pos = 0;

  // The next 16 bits, without consuming them.
  uint32_t Peek16() const {
    const uint8_t* p = buffer + byte_pos;
    uint32_t word = (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | p[3];
    return ((word << bit_pos) >> 16) & 0xFFFF;
  }
  void AddBits(uint32_t count) {
    bit_pos += count;
    byte_pos += bit_pos >> 3;
    bit_pos &= 7;
  }
  // Reads an n-bit value, n from 0 to 16 (0 bits read as 0 without reading).
  uint32_t ReadBits(uint32_t count) {
    if (count == 0) return 0;
    uint32_t value = Peek16() >> (16 - count);
    AddBits(count);
    return value;
  }
};

struct rar_bit_input {
  uint8_t buffer[kRarInputSize + 8] = {};
  uint32_t byte_pos = 0;
  uint32_t bit_pos = 0;
  // Meaningful bytes as the format defines them: the count read (+32 after a
  // refill), or byte_pos after a refill that read nothing. Used only by the
  // look-ahead at a member's end.
  uint32_t valid_bytes = 0;
  // One past the last packed byte really held by the buffer (carried-over
  // bytes included). Decoding stops once byte_pos reaches it.
  uint32_t data_end = 0;

  rar_bit_cursor Cursor() const { return {buffer, byte_pos, bit_pos}; }
  void Store(const rar_bit_cursor& cursor) {
    byte_pos = cursor.byte_pos;
    bit_pos = cursor.bit_pos;
  }
};
