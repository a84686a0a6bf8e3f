// Fuzzes the decoder's two paths against each other: a chain of members is
// decoded once straight into the output and once through the window, into
// output buffers that hold a poison pattern beforehand, and the bytes
// delivered, the window and the decoder state left behind must agree. As in
// the reader's drivers, a member's output stays until the next member
// starts, which makes or drops the window hand-over it owes; the window is
// settled at the end.
//
// Input: byte 0 gives the number of members (1-3); then per member 6 bytes:
// flags (bit 0: continues the solid stream, bit 1: starts a new operation
// with a fresh window), unp_size / 32 (16 bits), the output's first capacity
// / 64 (8 bits) and the packed length (16 bits); then the packed bytes of
// every member in turn (cut at the end of the input).
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "rar/rar_state.h"
#include "rar/rar_unpack.h"

namespace {

struct Member {
  bool continues = false;
  bool new_operation = false;
  uint32_t unp_size = 0;
  uint32_t first_capacity = 0;
  std::vector<uint8_t> packed;
};

struct Run {
  std::vector<std::vector<uint8_t>> outputs;
  std::vector<uint8_t> window;
  rar_decoder_state decoder;
};

std::vector<Member> ReadMembers(const uint8_t* data, size_t size) {
  std::vector<Member> members;
  if (size < 1) return members;
  const size_t count = 1 + data[0] % 3;
  size_t at = 1;
  for (size_t i = 0; i < count && at + 6 <= size; ++i, at += 6) {
    Member m;
    m.continues = (data[at] & 1) != 0;
    m.new_operation = (data[at] & 2) != 0;
    m.unp_size = (uint32_t{data[at + 1]} | uint32_t{data[at + 2]} << 8) * 32;
    m.first_capacity = std::max<uint32_t>(std::min<uint32_t>(m.unp_size, data[at + 3] * 64u), 1);
    m.packed.resize(uint32_t{data[at + 4]} | uint32_t{data[at + 5]} << 8);
    members.push_back(std::move(m));
  }
  for (Member& m : members) {
    const size_t take = std::min(m.packed.size(), size - at);
    if (take > 0) std::memcpy(m.packed.data(), data + at, take);
    m.packed.resize(take);
    at += take;
  }
  return members;
}

void Poison(uint8_t* bytes, size_t size) {
  for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<uint8_t>(0x80 | (i * 29));
}

std::unique_ptr<Run> Decode(const std::vector<Member>& members, bool direct) {
  auto state = std::make_unique<rar_reader_state>();
  auto run = std::make_unique<Run>();
  state->options.direct_output = direct;
  uint8_t* previous_output = nullptr;
  for (size_t i = 0; i < members.size(); ++i) {
    const Member& m = members[i];
    state->file.unp_size = m.unp_size;
    state->block.head_flags = m.continues ? kRarFileContinuesSolid : 0;
    if (i == 0 || m.new_operation) {
      rar_drop_window_handover(*state);
      std::free(state->window);
      state->window = static_cast<uint8_t*>(std::calloc(kRarWindowSize, 1));
      state->window_dirty = 0;
    }
    if (!rar_settle_window_before_member(*state)) std::abort();
    std::free(previous_output);
    state->archive = {m.packed.data(), m.packed.size(), 0, true};
    state->packed_left = static_cast<uint32_t>(m.packed.size());
    state->wanted = true;
    uint32_t delivered = 0;
    state->output = static_cast<uint8_t*>(std::malloc(m.first_capacity));
    Poison(state->output, m.first_capacity);
    state->output_capacity = m.first_capacity;
    state->output_failed = false;
    state->output_size = &delivered;
    if (!rar_unpack_member(*state)) std::abort();
    state->archive = {};
    if (delivered > m.unp_size || delivered > state->output_capacity) std::abort();
    run->outputs.emplace_back(state->output, state->output + delivered);
    previous_output = state->output;
    state->output = nullptr;
  }
  if (!rar_settle_window(*state)) std::abort();
  std::free(previous_output);
  run->window.assign(state->window, state->window + kRarWindowSize);
  std::free(state->window);
  run->decoder = state->decoder;
  return run;
}

bool SameDecoder(const rar_decoder_state& a, const rar_decoder_state& b) {
  return a.window_pos == b.window_pos && a.flushed_pos == b.flushed_pos &&
         a.bytes_to_go == b.bytes_to_go && a.input.byte_pos == b.input.byte_pos &&
         a.input.bit_pos == b.input.bit_pos && a.audio_mode == b.audio_mode &&
         a.channel_count == b.channel_count && a.current_channel == b.current_channel &&
         a.shared_delta == b.shared_delta && a.recent_index == b.recent_index &&
         a.repeat_distance == b.repeat_distance && a.repeat_length == b.repeat_length &&
         std::memcmp(a.recent_distances, b.recent_distances, sizeof a.recent_distances) == 0 &&
         std::memcmp(a.previous_lengths, b.previous_lengths, sizeof a.previous_lengths) == 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::vector<Member> members = ReadMembers(data, size);
  if (members.empty()) return 0;
  const auto direct = Decode(members, true);
  const auto windowed = Decode(members, false);
  if (direct->outputs != windowed->outputs) std::abort();
  if (direct->window != windowed->window) std::abort();
  if (!SameDecoder(direct->decoder, windowed->decoder)) std::abort();
  return 0;
}
