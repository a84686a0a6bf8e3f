// The window's lazy allocation and the hand-over from a member decoded
// straight into its output.
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "rar/rar_constants.h"
#include "rar/rar_unpack.h"

bool rar_ensure_window(rar_reader_state& state) {
  if (state.window != nullptr) return true;
  state.window = static_cast<uint8_t*>(std::calloc(kRarWindowSize, 1));
  state.window_dirty = 0;
  return state.window != nullptr;
}

void rar_copy_output_to_window(rar_reader_state& state, const uint8_t* source, uint32_t produced) {
  const uint32_t kept = std::min(produced, kRarWindowSize);
  const uint32_t oldest = produced - kept;  // output index of the window's oldest byte
  const uint32_t start = oldest & kRarWindowMask;
  const uint32_t up_to_end = std::min(kept, kRarWindowSize - start);
  std::memcpy(state.window + start, source + oldest, up_to_end);
  std::memcpy(state.window, source + oldest + up_to_end, kept - up_to_end);
  // Fewer than a window's bytes: [kept, end) must read as zeros, and only
  // the part below the high-water mark can hold anything else.
  if (state.window_dirty > kept) std::memset(state.window + kept, 0, state.window_dirty - kept);
  state.window_dirty = kept;
}

bool rar_settle_window(rar_reader_state& state) {
  if (!state.handover_owed) return true;
  state.handover_owed = false;
  if (!rar_ensure_window(state)) return false;
  rar_copy_output_to_window(state, state.handover_source, state.handover_size);
  state.handover_source = nullptr;
  return true;
}

void rar_drop_window_handover(rar_reader_state& state) {
  state.handover_owed = false;
  state.handover_source = nullptr;
}

bool rar_settle_window_before_member(rar_reader_state& state) {
  const bool fresh = (state.block.head_flags & kRarFileContinuesSolid) == 0;
  const bool compressed = state.file.method != kRarStoredMethod;
  if (fresh && compressed) {
    rar_drop_window_handover(state);
    return true;
  }
  return rar_settle_window(state);
}
