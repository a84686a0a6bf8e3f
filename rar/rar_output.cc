#include "rar/rar_output.h"

#include <algorithm>
#include <cstdlib>

#include "rar/rar_log.h"

namespace {

// The first piece of a member's output; it doubles from there.
constexpr uint32_t kFirstOutputCapacity = 64 * 1024;

}  // namespace

bool rar_begin_output(rar_reader_state& state) {
  // The spare buffer is taken as it is: it may still hold bytes the window
  // is owed, which stay where they are until the member's decoding starts.
  state.output = state.spare_output;
  state.output_capacity = state.spare_capacity;
  state.spare_output = nullptr;
  state.spare_capacity = 0;
  state.output_failed = false;
  *state.output_size = 0;
  // One byte at least, so that an empty member still gets a buffer.
  return rar_reserve_output(state, 1);
}

bool rar_reserve_output(rar_reader_state& state, uint32_t needed) {
  if (needed <= state.output_capacity) return true;
  const uint64_t most = uint64_t{state.file.unp_size} + kRarOutputSlack;
  uint64_t capacity = std::max<uint64_t>(uint64_t{state.output_capacity} * 2, kFirstOutputCapacity);
  capacity = std::min(std::max<uint64_t>(capacity, needed), most);
  auto* grown = static_cast<uint8_t*>(std::realloc(state.output, capacity));
  if (grown == nullptr) {
    RAR_LOG("can't allocate memory for the file decompression");
    state.output_failed = true;
    return false;
  }
  state.output = grown;
  state.output_capacity = static_cast<uint32_t>(capacity);
  return true;
}

void rar_discard_output(rar_reader_state& state) {
  std::free(state.output);
  state.output = nullptr;
  state.output_capacity = 0;
}

void rar_keep_output_for_reuse(rar_reader_state& state) {
  if (state.output == nullptr) return;
  std::free(state.spare_output);
  state.spare_output = state.output;
  state.spare_capacity = state.output_capacity;
  state.output = nullptr;
  state.output_capacity = 0;
}

void rar_free_spare_output(rar_reader_state& state) {
  std::free(state.spare_output);
  state.spare_output = nullptr;
  state.spare_capacity = 0;
}
