// rar_flush_window: hands the window's pending bytes on to the output.
#include <algorithm>
#include <cstring>

#include "rar/rar_log.h"
#include "rar/rar_output.h"
#include "rar/rar_unpack.h"

namespace {

// Copies up to room bytes of window[from, to) behind the output; returns the count.
uint32_t CopyOut(rar_reader_state& state, uint32_t from, uint32_t to, uint32_t room) {
  uint32_t count = std::min(to - from, room);
  std::memcpy(state.output + *state.output_size, state.window + from, count);
  *state.output_size += count;
  return count;
}

}  // namespace

bool rar_flush_window(rar_reader_state& state) {
  rar_decoder_state& decoder = state.decoder;
  uint32_t flushed = decoder.flushed_pos;
  uint32_t window_pos = decoder.window_pos;
  decoder.flushed_pos = window_pos;
  if (!state.wanted) return true;

  bool wrapped = window_pos < flushed;
  uint32_t pending = wrapped ? kRarWindowSize - flushed + window_pos : window_pos - flushed;
  uint32_t room = state.file.unp_size - *state.output_size;
  if (!rar_reserve_output(state, *state.output_size + std::min(pending, room))) {
    decoder.bytes_to_go = -1;  // no memory for the bytes: the member fails
    return false;
  }
  // The last match of a member may reach past its end: the bytes up to
  // unp_size are still the member's, only the rest is dropped.
  if (wrapped) {
    uint32_t copied = CopyOut(state, flushed, kRarWindowSize, room);
    CopyOut(state, 0, window_pos, room - copied);
  } else {
    CopyOut(state, flushed, window_pos, room);
  }
  if (pending <= room) return true;
  RAR_LOG("Fatal! Buffer overrun during decompression!");
  decoder.bytes_to_go = -1;
  return false;
}
