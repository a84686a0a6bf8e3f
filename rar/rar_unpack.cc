// rar_unpack_member: member start, the main decoding loop and member end.
//
// Invariants of the main loop:
// - at the top of every iteration byte_pos <= 8162 after the refill, and one
//   iteration reads at most 51 bits, so it never reads past the buffer;
// - the bytes not yet flushed never come within 270 bytes of the write
//   position from behind, so a match (at most 260 bytes) never overwrites
//   them;
// - decoding ends when bytes_to_go drops below 0, when the packed bytes run
//   out, or when a flush finds more bytes than the member's unp_size.
#include <algorithm>
#include <cstring>
#include <iterator>

#include "rar/rar_archive.h"
#include "rar/rar_constants.h"
#include "rar/rar_unpack.h"

namespace {

constexpr uint32_t kMainLoopRefill = 8162;
constexpr uint32_t kFlushMargin = 270;
constexpr uint32_t kLookAheadBytes = 5;

void ResetDecoder(rar_reader_state& state) {
  rar_decoder_state& decoder = state.decoder;
  for (audio_channel_state& channel : decoder.channels) channel = audio_channel_state{};
  decoder.shared_delta = 0;
  decoder.current_channel = 0;
  std::fill(std::begin(decoder.recent_distances), std::end(decoder.recent_distances), 0);
  decoder.recent_index = 0;
  decoder.repeat_length = 0;
  decoder.repeat_distance = 0;
  // Only the part written since the last clear can hold anything but zeros.
  std::memset(state.window, 0, state.window_dirty);
  state.window_dirty = 0;
  std::memset(decoder.previous_lengths, 0, kRarTableBytes);
  decoder.flushed_pos = 0;
  decoder.window_pos = 0;
}

// Moves n bytes (n <= 8) through a register, so overlapping ranges are well defined.
template <uint32_t n>
inline void MoveBytes(uint8_t* to, const uint8_t* from) {
  uint8_t bytes[n];
  std::memcpy(bytes, from, n);
  std::memcpy(to, bytes, n);
}

// A copy whose source lies at least 8 bytes behind its destination: every
// 8-byte step reads only bytes that are final, so the result is that of a
// byte-by-byte copy. The last step may rewrite bytes of the one before with
// the same values.
inline void CopyTrailing(uint8_t* to, const uint8_t* from, uint32_t length) {
  if (length >= 8) {
    uint32_t done = 0;
    for (; done + 8 <= length; done += 8) MoveBytes<8>(to + done, from + done);
    if (done < length) MoveBytes<8>(to + length - 8, from + length - 8);
    return;
  }
  // Two steps that may overlap: the second rewrites bytes with the same values.
  if (length >= 4) {
    MoveBytes<4>(to, from);
    MoveBytes<4>(to + length - 4, from + length - 4);
  } else if (length >= 2) {
    MoveBytes<2>(to, from);
    MoveBytes<2>(to + length - 2, from + length - 2);
  } else if (length == 1) {
    *to = *from;
  }
}

// Copies a match with the result of a byte-by-byte copy: a distance shorter
// than the length repeats a pattern.
inline uint32_t CopyMatch(uint8_t* window, uint32_t window_pos, uint32_t distance,
                          uint32_t length) {
  uint32_t source = (window_pos - distance) & kRarWindowMask;
  bool no_wrap = window_pos + length <= kRarWindowSize && source + length <= kRarWindowSize;
  if (no_wrap && distance >= 8 && source < window_pos) {
    CopyTrailing(window + window_pos, window + source, length);
  } else if (no_wrap && distance == 1) {
    std::memset(window + window_pos, window[source], length);
  } else {
    for (uint32_t i = 0; i < length; ++i) {
      window[(window_pos + i) & kRarWindowMask] = window[(source + i) & kRarWindowMask];
    }
  }
  return (window_pos + length) & kRarWindowMask;
}

// The main loop's working copies of the hottest state fields: window writes
// may alias anything, so state fields would be reloaded after every byte.
struct LoopRegisters {
  rar_bit_register cursor;
  uint32_t window_pos;
  uint32_t flushed_pos;
  uint32_t data_end;
  int32_t bytes_to_go;
  bool audio_mode;  // changed only by table reads

  void Load(const rar_decoder_state& decoder) {
    cursor = rar_bit_register::At(decoder.input.Cursor());
    window_pos = decoder.window_pos;
    flushed_pos = decoder.flushed_pos;
    data_end = decoder.input.data_end;
    bytes_to_go = decoder.bytes_to_go;
    audio_mode = decoder.audio_mode;
  }
  void Save(rar_decoder_state& decoder) const {
    decoder.input.Store(cursor.Cursor());
    decoder.window_pos = window_pos & kRarWindowMask;
    decoder.flushed_pos = flushed_pos;
    decoder.bytes_to_go = bytes_to_go;
  }
};

void PushDistance(rar_decoder_state& decoder, uint32_t distance) {
  decoder.recent_distances[decoder.recent_index & 3] = distance;
  decoder.recent_index++;
}

struct Match {
  uint32_t length;
  uint32_t distance;
};

// Symbols 257-260: one of the four recent distances with a coded length.
Match DecodeRecentMatch(rar_decoder_state& decoder, rar_bit_register& cursor, uint32_t symbol) {
  uint32_t distance = decoder.recent_distances[(decoder.recent_index - (symbol - 256)) & 3];
  uint32_t slot = rar_decode_symbol(decoder.repeat_length_table, cursor);
  uint32_t length = kRarLengthBase[slot] + 2 + cursor.ReadBits(kRarLengthBits[slot]);
  length += (distance >= 0x101) + (distance >= 0x2000) + (distance >= 0x40000);
  return {length, distance};
}

// Symbols 261-268: a length-2 match at a short distance.
Match DecodeShortMatch(rar_bit_register& cursor, uint32_t symbol) {
  uint32_t slot = symbol - 261;
  uint32_t distance =
      kRarShortDistanceBase[slot] + 1 + cursor.ReadBits(kRarShortDistanceBits[slot]);
  return {2, distance};
}

// Symbols 270-297: a coded length and a coded distance.
Match DecodeLongMatch(rar_decoder_state& decoder, rar_bit_register& cursor, uint32_t symbol) {
  uint32_t slot = symbol - kRarFirstLongMatch;
  uint32_t length = kRarLengthBase[slot] + 3 + cursor.ReadBits(kRarLengthBits[slot]);
  uint32_t distance_slot = rar_decode_symbol(decoder.distance_table, cursor);
  uint32_t distance =
      kRarDistanceBase[distance_slot] + 1 + cursor.ReadBits(kRarDistanceBits[distance_slot]);
  length += (distance >= 0x2000) + (distance >= 0x40000);
  return {length, distance};
}

// Decodes one LZ symbol other than a literal or a table read into the window.
void DecodeLzMatch(rar_decoder_state& decoder, uint8_t* window, LoopRegisters& regs,
                   uint32_t symbol) {
  Match match;
  if (symbol == kRarRepeatLastMatch) {
    match = {decoder.repeat_length, decoder.repeat_distance};
    PushDistance(decoder, match.distance);
  } else {
    if (symbol <= kRarLastRecentMatch) {
      match = DecodeRecentMatch(decoder, regs.cursor, symbol);
    } else if (symbol <= kRarLastShortMatch) {
      match = DecodeShortMatch(regs.cursor, symbol);
    } else {
      match = DecodeLongMatch(decoder, regs.cursor, symbol);
    }
    PushDistance(decoder, match.distance);
    decoder.repeat_distance = match.distance;
    decoder.repeat_length = match.length;
  }
  regs.bytes_to_go -= static_cast<int32_t>(match.length);
  regs.window_pos = CopyMatch(window, regs.window_pos, match.distance, match.length);
}

// Calls fn(state) with the registers written back before and reloaded after.
template <typename Fn>
auto WithStateSynced(rar_reader_state& state, LoopRegisters& regs, Fn fn) {
  regs.Save(state.decoder);
  auto result = fn(state);
  regs.Load(state.decoder);
  return result;
}

// Decodes until the member's bytes are produced; returns how many bytes it
// wrote into the window.
uint32_t RunMainLoop(rar_reader_state& state) {
  rar_decoder_state& decoder = state.decoder;
  uint8_t* const window = state.window;
  LoopRegisters regs;
  regs.Load(decoder);
  regs.bytes_to_go -= 1;
  const int64_t first_count = regs.bytes_to_go;
  int64_t last_count = first_count;
  bool overrun = false;
  auto fill = [](rar_reader_state& s) { return rar_fill_input(s), true; };
  auto read_tables = [](rar_reader_state& s) { return rar_read_tables(s), true; };

  while (regs.bytes_to_go >= 0) {
    regs.window_pos &= kRarWindowMask;
    uint32_t byte_pos = regs.cursor.BytePos();
    if (byte_pos > kMainLoopRefill || byte_pos >= regs.data_end) {
      if (byte_pos > kMainLoopRefill) WithStateSynced(state, regs, fill);
      // All packed bytes consumed: whatever the stream still asks for is not there.
      if (regs.cursor.BytePos() >= regs.data_end) break;
    }
    regs.cursor.Refill();
    uint32_t unflushed_gap = (regs.flushed_pos - regs.window_pos) & kRarWindowMask;
    if (unflushed_gap < kFlushMargin && regs.flushed_pos != regs.window_pos) {
      last_count = regs.bytes_to_go;
      overrun = !WithStateSynced(state, regs, rar_flush_window);
      if (overrun) break;
    }

    if (regs.audio_mode) {
      int32_t channel = decoder.current_channel;
      uint32_t symbol = rar_decode_symbol(decoder.audio_tables[channel], regs.cursor);
      if (symbol == kRarAudioTableRead) {
        WithStateSynced(state, regs, read_tables);
        continue;
      }
      window[regs.window_pos++] =
          rar_decode_audio(decoder.channels[channel], decoder.shared_delta, symbol);
      if (++decoder.current_channel >= decoder.channel_count) decoder.current_channel = 0;
      regs.bytes_to_go--;
      continue;
    }

    uint32_t symbol = rar_decode_symbol(decoder.main_table, regs.cursor);
    if (symbol < 256) {
      window[regs.window_pos++] = static_cast<uint8_t>(symbol);
      regs.bytes_to_go--;
    } else if (symbol == kRarLzTableRead) {
      WithStateSynced(state, regs, read_tables);
    } else {
      DecodeLzMatch(decoder, window, regs, symbol);
    }
  }
  if (!overrun) last_count = regs.bytes_to_go;
  regs.Save(decoder);
  return static_cast<uint32_t>(std::min<int64_t>(first_count - last_count, kRarWindowSize));
}

// The tables that follow a member's last byte serve the next member of a
// solid stream; they are read here when enough packed bytes remain.
void LookAheadForTables(rar_reader_state& state) {
  rar_decoder_state& decoder = state.decoder;
  if (decoder.input.valid_bytes < decoder.input.byte_pos + kLookAheadBytes) return;
  rar_bit_cursor cursor = decoder.input.Cursor();
  bool audio = decoder.audio_mode;
  const rar_decode_table& table =
      audio ? decoder.audio_tables[decoder.current_channel] : decoder.main_table;
  uint32_t symbol = rar_decode_symbol(table, cursor);
  decoder.input.Store(cursor);
  if (symbol == (audio ? kRarAudioTableRead : kRarLzTableRead)) rar_read_tables(state);
}

}  // namespace

void rar_unpack_member(rar_reader_state& state) {
  rar_decoder_state& decoder = state.decoder;
  rar_bit_input& input = decoder.input;
  bool fresh = (state.block.head_flags & kRarFileContinuesSolid) == 0;
  input.byte_pos = 0;
  input.bit_pos = 0;
  if (fresh) ResetDecoder(state);
  decoder.bytes_to_go = static_cast<int32_t>(state.file.unp_size);
  input.valid_bytes = rar_read_packed(state, input.buffer, kRarInputSize);
  input.data_end = input.valid_bytes;
  if (fresh) rar_read_tables(state);

  uint32_t written = RunMainLoop(state);
  state.window_dirty = std::min(state.window_dirty + written, kRarWindowSize);
  LookAheadForTables(state);
  rar_flush_window(state);
}
