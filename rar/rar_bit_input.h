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
#include <cstring>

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
  // The next n bits (n from 1 to 16), without consuming them.
  template <uint32_t n>
  uint32_t PeekBits() const {
    return Peek16() >> (16 - n);
  }
  // Reads an n-bit value, n from 0 to 16 (0 bits read as 0 without reading).
  uint32_t ReadBits(uint32_t count) {
    if (count == 0) return 0;
    uint32_t value = Peek16() >> (16 - count);
    AddBits(count);
    return value;
  }
};

inline uint64_t LoadBigEndian64(const uint8_t* p) {
#if defined(__GNUC__) && defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
  uint64_t word;
  std::memcpy(&word, p, 8);
  return __builtin_bswap64(word);
#else
  uint64_t word = 0;
  for (int i = 0; i < 8; ++i) word = (word << 8) | p[i];
  return word;
#endif
}

// The same read position with up to 64 upcoming bits held in a register, for
// the main loop: Refill() before each symbol leaves at least 56 bits, enough
// for the longest symbol with its extra bits (51). Refill loads the 8 bytes
// at the next unread byte, at most 15 bytes past the position.
struct rar_bit_register {
  const uint8_t* buffer = nullptr;
  uint32_t next_byte = 0;  // first byte not yet in hold
  // Bits in hold, top-aligned (the rest are 0), in the low 6 bits. The bits
  // above may hold anything: TakeBits subtracts a whole code entry, whose low
  // byte is the bit count, and never borrows from above the low byte.
  uint32_t count = 0;
  uint64_t hold = 0;

  static rar_bit_register At(const rar_bit_cursor& cursor) {
    rar_bit_register bits{cursor.buffer, cursor.byte_pos, 0, 0};
    bits.Refill();
    bits.AddBits(cursor.bit_pos);
    return bits;
  }
  uint32_t Count() const { return count & 63; }
  rar_bit_cursor Cursor() const {
    uint32_t position = next_byte * 8 - Count();
    return {buffer, position >> 3, position & 7};
  }
  uint32_t BytePos() const { return (next_byte * 8 - Count()) >> 3; }

  void Refill() {
    hold |= LoadBigEndian64(buffer + next_byte) >> Count();
    next_byte += (63 - Count()) >> 3;
    count |= 56;
  }
  uint32_t Peek16() const { return static_cast<uint32_t>(hold >> 48); }
  template <uint32_t n>
  uint32_t PeekBits() const {
    return static_cast<uint32_t>(hold >> (64 - n));
  }
  void AddBits(uint32_t n) {
    hold <<= n;
    count -= n;
  }
  // Consumes the bits that the low byte of `entry` counts (at most 63, and
  // at most Count()); the other bits of entry are of no concern here.
  void TakeBits(uint32_t entry) {
    hold <<= entry & 63;
    count -= entry;
  }
  // Reads an n-bit value, n from 0 to 16, without a branch on n.
  uint32_t ReadBits(uint32_t n) {
    uint32_t value = static_cast<uint32_t>((hold >> (63 - n)) >> 1);
    AddBits(n);
    return value;
  }
};

struct rar_bit_input {
  // 32 bytes of padding that stay 0: the register's refill may look past
  // the buffer's end.
  uint8_t buffer[kRarInputSize + 32] = {};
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
