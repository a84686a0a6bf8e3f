// rar_extract_members: one walk over an archive that extracts every member
// its caller chooses, each at its own position. Extracting N members costs
// one walk, in a solid archive as in a normal one, instead of a walk from
// the first block for each of them.
#include "rar/rar_archive.h"
#include "rar/rar_crc32.h"
#include "rar/rar_log.h"
#include "rar/rar_member.h"
#include "rar/rar_operation.h"
#include "rar/rar_output.h"
#include "rar/rar_reader.h"
#include "rar/rar_state.h"

namespace {

struct WalkCallbacks {
  int (*choose)(const rar_member_entry*, unsigned, void*);
  int (*take)(const rar_walked_member*, void*);
  void* context;
};

int Judge(const rar_reader_state& state, uint32_t delivered) {
  if (delivered != state.file.unp_size) return RAR_MEMBER_DAMAGED;
  const uint32_t crc = ~rar_crc32_update(0xFFFFFFFFu, state.output, delivered);
  return crc == state.file.file_crc ? RAR_MEMBER_SOUND : RAR_MEMBER_DAMAGED;
}

// Extracts (or, in a solid archive, only decodes) the current member.
// Returns the outcome for a chosen member; `decodable` turns false when a
// solid stream can no longer be followed.
int ProcessCurrent(rar_reader_state& state, bool chosen, bool solid, bool& decodable,
                   uint32_t& delivered) {
  int outcome = RAR_MEMBER_FAILED;
  state.wanted = chosen && decodable && rar_member_size_allowed(state);
  if (chosen && !rar_member_size_allowed(state)) outcome = RAR_MEMBER_TOO_LARGE;
  if (state.wanted && !rar_begin_output(state)) state.wanted = false;
  if ((solid && decodable) || state.wanted) {
    if (!rar_process_member(state)) {
      decodable = decodable && !solid;
      state.wanted = false;
    }
  }
  if (state.wanted && !state.output_failed) outcome = Judge(state, delivered);
  return outcome;
}

int Walk(rar_reader_state& state, const WalkCallbacks& callbacks) {
  const bool solid = (state.main_flags & kRarMainSolid) != 0;
  bool decodable = true;
  unsigned index = 0;
  for (;; ++index) {
    if (rar_next_member_block(state) <= 0) break;
    if (state.block.head_type == kRarSubBlock) {
      RAR_LOG("Sorry, sub-headers not supported.");
      break;
    }
    rar_member_entry entry;
    rar_describe_member(state, entry);
    const int choice = callbacks.choose(&entry, index, callbacks.context);
    if (choice == RAR_STOP_WALK) break;
    const bool chosen = choice == RAR_EXTRACT_MEMBER;
    uint32_t delivered = 0;
    state.output_size = &delivered;
    const int outcome = ProcessCurrent(state, chosen, solid, decodable, delivered);
    bool go_on = true;
    if (chosen) {
      const bool has_bytes = outcome == RAR_MEMBER_SOUND || outcome == RAR_MEMBER_DAMAGED;
      const rar_walked_member member = {&entry, index, outcome, has_bytes ? state.output : nullptr,
                                        has_bytes ? delivered : 0};
      go_on = callbacks.take(&member, callbacks.context) != 0;
    }
    // The next chosen member decodes into the same pages.
    rar_keep_output_for_reuse(state);
    state.output_size = nullptr;
    if (!go_on || !rar_seek(state, state.block_end)) {
      ++index;
      break;
    }
  }
  return static_cast<int>(index);
}

}  // namespace

int rar_walk_source(const rar_archive_source& archive, const rar_read_options* options,
                    const char* label, int (*choose)(const rar_member_entry*, unsigned, void*),
                    int (*take)(const rar_walked_member*, void*), void* context) {
  std::unique_ptr<rar_reader_state> owned = rar_new_state();
  if (!owned) return -1;
  rar_reader_state& state = *owned;
  rar_start_operation(state, archive, options, label);
  state.password[0] = '\0';
  state.wanted = false;
  int count = -1;
  if (rar_open_for_walk(state)) count = Walk(state, {choose, take, context});
  rar_end_operation(state);
  return count;
}

int rar_extract_members_in_memory(const unsigned char* archive, size_t archive_size,
                                  const rar_read_options* options,
                                  int (*choose)(const rar_member_entry*, unsigned, void*),
                                  int (*take)(const rar_walked_member*, void*), void* context) {
  return rar_walk_source(rar_source_over(archive, archive_size), options, "(archive in memory)",
                         choose, take, context);
}
