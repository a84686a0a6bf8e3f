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
//
// Known and kept as the format's decoders behave: the look-ahead for the
// tables behind a member's last byte needs 5 valid bytes past the read
// position, and after a refill that read nothing valid_bytes is the read
// position itself, so the look-ahead is skipped. A solid archive whose
// member ends unpadded with its successor's tables in those last bytes
// would hand the next member the old tables; archives pad their members,
// and no real archive has shown the case.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <iterator>

#include "rar/rar_archive.h"
#include "rar/rar_constants.h"
#include "rar/rar_log.h"
#include "rar/rar_lz_match.h"
#include "rar/rar_output.h"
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
  std::memset(decoder.previous_lengths, 0, kRarTableBytes);
  decoder.flushed_pos = 0;
  decoder.window_pos = 0;
}

// A copy whose source lies at least 8 bytes behind its destination: every
// 8-byte step reads only bytes that are final, so the result is that of a
// byte-by-byte copy. The last step may rewrite bytes of the one before with
// the same values.
inline void CopyTrailing(uint8_t* to, const uint8_t* from, uint32_t length) {
  if (length >= 8) {
    uint32_t done = 0;
    for (; done + 8 <= length; done += 8) rar_move_bytes<8>(to + done, from + done);
    if (done < length) rar_move_bytes<8>(to + length - 8, from + length - 8);
    return;
  }
  // Two steps that may overlap: the second rewrites bytes with the same values.
  if (length >= 4) {
    rar_move_bytes<4>(to, from);
    rar_move_bytes<4>(to + length - 4, from + length - 4);
  } else if (length >= 2) {
    rar_move_bytes<2>(to, from);
    rar_move_bytes<2>(to + length - 2, from + length - 2);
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
  rar_match_history history;
  uint32_t window_pos;
  uint32_t flushed_pos;
  uint32_t data_end;
  int32_t bytes_to_go;
  bool audio_mode;  // changed only by table reads

  void Load(const rar_decoder_state& decoder) {
    cursor = rar_bit_register::At(decoder.input.Cursor());
    history = rar_match_history::Of(decoder);
    window_pos = decoder.window_pos;
    flushed_pos = decoder.flushed_pos;
    data_end = decoder.input.data_end;
    bytes_to_go = decoder.bytes_to_go;
    audio_mode = decoder.audio_mode;
  }
  void Save(rar_decoder_state& decoder) const {
    decoder.input.Store(cursor.Cursor());
    history.StoreInto(decoder);
    decoder.window_pos = window_pos & kRarWindowMask;
    decoder.flushed_pos = flushed_pos;
    decoder.bytes_to_go = bytes_to_go;
  }
};

// A fresh member on the window path starts from a cleared window; only the
// part below the high-water mark can hold anything but zeros.
void ClearWindow(rar_reader_state& state) {
  std::memset(state.window, 0, state.window_dirty);
  state.window_dirty = 0;
}

// Decodes one LZ symbol other than a literal or a table read into the window.
void DecodeLzMatch(const rar_decoder_state& decoder, uint8_t* window, LoopRegisters& regs,
                   rar_code_entry code) {
  rar_match match = rar_decode_match(regs.history, decoder, regs.cursor, code);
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

    rar_code_entry code = rar_peek_code(decoder.main_table, regs.cursor);
    uint32_t symbol = code.Symbol();
    if (symbol < 256) {
      regs.cursor.AddBits(code.TotalBits());
      window[regs.window_pos++] = static_cast<uint8_t>(symbol);
      regs.bytes_to_go--;
    } else if (symbol == kRarLzTableRead) {
      regs.cursor.AddBits(code.TotalBits());
      WithStateSynced(state, regs, read_tables);
    } else {
      DecodeLzMatch(decoder, window, regs, code);
    }
  }
  if (!overrun) last_count = regs.bytes_to_go;
  regs.Save(decoder);
  return static_cast<uint32_t>(std::min<int64_t>(first_count - last_count, kRarWindowSize));
}

// Direct decoding. A wanted member that starts fresh is decoded straight
// into the output buffer instead of being staged in the window and copied
// out: output byte p is the byte the window path writes at window position
// p mod 0x100000, and a match reaching before the member's first byte reads
// the zeros of the cleared window. The direct loop starts no symbol within
// kDirectTailRoom bytes of the buffer's end, so no match can pass it; the
// buffer holds unp_size + kRarOutputSlack bytes when it has grown to the
// full size, so the loop can run to unp_size, and a last match that reaches
// past unp_size lands in the slack, where the window path's overrun check
// finds it. The window is owed the output's last 1 MiB, handed over only
// when a later member reads it. Should the output fail to grow, the window
// receives the bytes so far at once and the window path decodes the rest.
constexpr uint32_t kDirectTailRoom = 512;  // a match (260) and the 32-byte steps past it
static_assert(kDirectTailRoom <= kRarOutputSlack);

// The output is sized up front for unp_size, but for no more than this many
// bytes per packed byte, so that a lying unp_size does not size it; members
// that expand further grow it as their bytes arrive. Movies, text and
// program code pack to a half to a fifth.
constexpr uint64_t kUpFrontBytesPerPackedByte = 16;

// The period at which a pattern of 2 to 7 bytes (the distance) repeats
// itself in 8 bytes or more: a match copies it with 8-byte steps from there.
constexpr uint8_t kPatternPeriod[8] = {0, 1, 8, 9, 8, 10, 12, 14};

// Copies a match whose source starts before the member's first byte: those
// bytes are the zeros of the cleared window.
void CopyMatchFromBeforeStart(uint8_t* out, uint32_t pos, uint32_t distance, uint32_t length) {
  for (uint32_t i = 0; i < length; ++i) {
    out[pos + i] = pos + i >= distance ? out[pos + i - distance] : 0;
  }
}

// Copies a match (distance 1 to 0x100000) within the output with the result
// of a byte-by-byte copy (a distance shorter than the length repeats a
// pattern). Up to 31 bytes past the match may be overwritten: they are
// written again before anything reads them.
RAR_INLINE void CopyOutputMatch(uint8_t* out, uint32_t pos, rar_match match) {
  uint8_t* to = out + pos;
  const uint32_t length = match.length;
  const uint32_t distance = match.distance;
  if (distance > pos) [[unlikely]] {
    CopyMatchFromBeforeStart(out, pos, distance, length);
    return;
  }
  // Each step below reads only bytes that are final: its source ends before
  // its destination starts, or at the byte before.
  const uint8_t* from = to - distance;
  if (distance >= 32) [[likely]] {
    // Most matches are short: one 32-byte step, and no loop branch taken.
    rar_move_bytes<32>(to, from);
    for (uint32_t done = 32; done < length; done += 32) {
      rar_move_bytes<32>(to + done, from + done);
    }
  } else if (distance >= 16) {
    rar_move_bytes<16>(to, from);
    for (uint32_t done = 16; done < length; done += 16) {
      rar_move_bytes<16>(to + done, from + done);
    }
  } else if (distance >= 8) {
    rar_move_bytes<8>(to, from);
    for (uint32_t done = 8; done < length; done += 8) {
      rar_move_bytes<8>(to + done, from + done);
    }
  } else if (distance == 1) {
    std::memset(to, *from, length);
  } else {
    // The first period byte by byte; past it the pattern repeats at the period.
    const uint32_t period = kPatternPeriod[distance];
    const uint32_t head = std::min(length, period);
    for (uint32_t i = 0; i < head; ++i) to[i] = from[i];
    for (uint32_t done = period; done < length; done += 8) {
      rar_move_bytes<8>(to + done, to + done - period);
    }
  }
}

bool DirectOutputApplies(const rar_reader_state& state) {
  uint32_t unp_size = state.file.unp_size;
  // Above INT32_MAX bytes_to_go starts negative and the window path decodes nothing.
  return state.options.direct_output && state.wanted && state.output != nullptr &&
         *state.output_size == 0 && unp_size > 0 && unp_size <= static_cast<uint32_t>(INT32_MAX);
}

// The read position from which the main loop no longer starts a symbol
// without a look at the input: past the refill threshold, or at the end of
// the packed bytes.
uint32_t InputLimit(const rar_bit_input& input) {
  return std::min(kMainLoopRefill + 1, input.data_end);
}

// Decodes into the output from `pos` on until `stop` or the end of the
// packed bytes; returns the bytes produced so far. REQUIRES: the output holds
// stop + kDirectTailRoom bytes.
uint32_t RunDirectLoop(rar_reader_state& state, uint32_t pos, uint32_t stop) {
  rar_decoder_state& decoder = state.decoder;
  uint8_t* const out = state.output;
  rar_bit_register bits = rar_bit_register::At(decoder.input.Cursor());
  rar_match_history history = rar_match_history::Of(decoder);
  uint32_t input_limit = InputLimit(decoder.input);
  bool audio_mode = decoder.audio_mode;
  // Refills and table reads work on the state; neither touches the history.
  auto synced = [&](void (*fn)(rar_reader_state&)) {
    decoder.input.Store(bits.Cursor());
    fn(state);
    bits = rar_bit_register::At(decoder.input.Cursor());
    input_limit = InputLimit(decoder.input);
    audio_mode = decoder.audio_mode;
  };

  while (pos < stop) {
    // The read position never passes the next unread byte: one compare
    // rules out both a refill and the end of the packed bytes.
    if (bits.next_byte >= input_limit) [[unlikely]] {
      if (bits.BytePos() > kMainLoopRefill) synced(rar_fill_input);
      if (bits.BytePos() >= decoder.input.data_end) break;
    }
    bits.Refill();
    if (audio_mode) [[unlikely]] {
      int32_t channel = decoder.current_channel;
      uint32_t symbol = rar_decode_symbol(decoder.audio_tables[channel], bits);
      if (symbol == kRarAudioTableRead) {
        synced(rar_read_tables);
        continue;
      }
      out[pos++] = rar_decode_audio(decoder.channels[channel], decoder.shared_delta, symbol);
      if (++decoder.current_channel >= decoder.channel_count) decoder.current_channel = 0;
      continue;
    }
    const rar_code_entry code = rar_peek_code(decoder.main_table, bits);
    const uint32_t symbol = code.Symbol();
    if (symbol >= kRarFirstLongMatch) {
      // The commonest symbol of compressible content first.
      const rar_match match = history.Record(rar_decode_long_match(decoder, bits, code));
      CopyOutputMatch(out, pos, match);
      pos += match.length;
    } else if (symbol < 256) {
      bits.TakeBits(code.packed);
      out[pos++] = static_cast<uint8_t>(symbol);
    } else if (symbol == kRarLzTableRead) [[unlikely]] {
      bits.AddBits(code.TotalBits());
      synced(rar_read_tables);
    } else {
      const rar_match match = rar_decode_match(history, decoder, bits, code);
      CopyOutputMatch(out, pos, match);
      pos += match.length;
    }
  }
  decoder.input.Store(bits.Cursor());
  history.StoreInto(decoder);
  return pos;
}

struct DirectResult {
  uint32_t produced;  // bytes written, those of a last match past unp_size too
  bool finished;      // unp_size reached or the packed bytes used up
};

// Decodes a fresh wanted member directly into the output, growing the
// output as its bytes are produced.
DirectResult DecodeDirect(rar_reader_state& state) {
  const uint32_t unp_size = state.file.unp_size;
  const uint64_t packed_bound =
      (uint64_t{rar_packed_bytes_available(state)} + state.decoder.input.valid_bytes) *
      kUpFrontBytesPerPackedByte;
  const uint64_t up_front = std::min<uint64_t>(unp_size, packed_bound) + kRarOutputSlack;
  uint32_t pos = 0;
  if (!rar_reserve_output(state, static_cast<uint32_t>(std::min<uint64_t>(up_front, UINT32_MAX))))
    return {pos, false};
  for (;;) {
    const uint32_t capacity = state.output_capacity;
    const uint32_t stop =
        capacity > kDirectTailRoom ? std::min(unp_size, capacity - kDirectTailRoom) : 0;
    pos = RunDirectLoop(state, pos, stop);
    if (pos < stop || stop == unp_size) return {pos, true};
    // A failed growth leaves the rest to the window path, whose flush fails too.
    const uint64_t doubled = uint64_t{capacity} * 2;
    const uint64_t full = uint64_t{unp_size} + kRarOutputSlack;
    if (!rar_reserve_output(state, static_cast<uint32_t>(std::min(doubled, full))))
      return {pos, false};
  }
}

// Leaves window, positions and counts as the window path would after it had
// produced and delivered `produced` bytes of a fresh member.
void HandOverToWindow(rar_reader_state& state, uint32_t produced) {
  rar_copy_output_to_window(state, state.output, produced);
  rar_decoder_state& decoder = state.decoder;
  decoder.window_pos = produced & kRarWindowMask;
  decoder.flushed_pos = decoder.window_pos;
  decoder.bytes_to_go = static_cast<int32_t>(state.file.unp_size - produced);
  *state.output_size = produced;
}

// Raises the window's high-water mark over `written` bytes written from
// `start` on (wrapping at the window's end).
void MarkWindowWritten(rar_reader_state& state, uint32_t start, uint32_t written) {
  const uint64_t end = uint64_t{start} + written;
  state.window_dirty = end >= kRarWindowSize
                           ? kRarWindowSize
                           : std::max(state.window_dirty, static_cast<uint32_t>(end));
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

// Ends a member the direct loop decoded to its end as the window path ends
// it (its main loop, look-ahead and last flush): positions, count and the
// overrun of a last match past unp_size. The window is owed the bytes.
void FinishDirect(rar_reader_state& state, uint32_t produced) {
  rar_decoder_state& decoder = state.decoder;
  const uint32_t unp_size = state.file.unp_size;
  decoder.window_pos = produced & kRarWindowMask;
  decoder.flushed_pos = decoder.window_pos;
  decoder.bytes_to_go = static_cast<int32_t>(int64_t{unp_size} - 1 - produced);
  LookAheadForTables(state);
  *state.output_size = std::min(produced, unp_size);
  if (produced > unp_size) {
    RAR_LOG("Fatal! Buffer overrun during decompression!");
    decoder.bytes_to_go = -1;
  }
  state.handover_source = state.output;
  state.handover_size = produced;
  state.handover_owed = true;
}

}  // namespace

bool rar_unpack_member(rar_reader_state& state) {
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
  if (fresh && DirectOutputApplies(state)) {
    const DirectResult direct = DecodeDirect(state);
    if (direct.finished) {
      FinishDirect(state, direct.produced);
      return true;
    }
    if (!rar_ensure_window(state)) return false;
    HandOverToWindow(state, direct.produced);
  } else {
    if (!rar_ensure_window(state)) return false;
    if (fresh) ClearWindow(state);
  }

  const uint32_t start = decoder.window_pos;
  MarkWindowWritten(state, start, RunMainLoop(state));
  LookAheadForTables(state);
  rar_flush_window(state);
  return true;
}
