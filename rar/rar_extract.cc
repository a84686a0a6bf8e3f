// rar_extract_member: the extraction driver. It walks the file headers up to
// the wanted member; in a solid archive every compressed member in front of
// it is decoded without output, so that the decoder's window and tables
// stand where the wanted member needs them.
#include <cstdlib>

#include "rar/rar_archive.h"
#include "rar/rar_log.h"
#include "rar/rar_member.h"
#include "rar/rar_member_name.h"
#include "rar/rar_operation.h"
#include "rar/rar_output.h"
#include "rar/rar_reader.h"
#include "rar/rar_solid_resume.h"
#include "rar/rar_state.h"
#include "rar/rar_unpack.h"

namespace {

// In a solid archive, goes on from where the last extraction stopped when
// that gives the same result; otherwise the walk starts at the first block.
bool ResumeSolidWalk(rar_reader_state& state, rar_solid_resume& resume) {
  if (resume.Applies(state.wanted_name) && resume.Restore(state)) return true;
  resume.Clear();
  return false;
}

int ExtractionLoop(rar_reader_state& state, rar_solid_resume* resume) {
  state.wanted = false;
  if (!rar_open_for_walk(state)) return 0;
  bool solid = (state.main_flags & kRarMainSolid) != 0;
  if (resume != nullptr) {
    if (solid) {
      ResumeSolidWalk(state, *resume);
    } else {
      resume->Clear();
    }
  }
  for (;;) {
    if (rar_next_member_block(state) <= 0) return 0;
    if (state.block.head_type == kRarSubBlock) {
      RAR_LOG("Sorry, sub-headers not supported.");
      return 0;
    }
    state.wanted = rar_names_match(state.wanted_name, state.member_name);
    if (solid && resume != nullptr) resume->NoteMember(state.member_name);
    if (state.wanted && !rar_member_size_allowed(state)) {
      RAR_LOG("member too large: %u bytes", state.file.unp_size);
      return 0;
    }
    if (state.wanted && !rar_begin_output(state)) return 0;
    if ((solid || state.wanted) && !rar_process_member(state)) return 0;
    rar_seek(state, state.block_end);
    if (state.wanted) return state.output_failed ? 0 : 1;
  }
}

}  // namespace

int rar_extract_named(const rar_archive_source& archive, const rar_read_options* options,
                      const char* label, const char* member_name, rar_solid_resume* resume,
                      unsigned char** data, uint32_t* size) {
  if (data != nullptr) *data = nullptr;
  if (size != nullptr) *size = 0;
  std::unique_ptr<rar_reader_state> owned = rar_new_state();
  if (!owned) {
    if (resume != nullptr) resume->Clear();
    return 0;
  }
  rar_reader_state& state = *owned;
  rar_start_operation(state, archive, options, label);
  rar_copy_text(state.wanted_name, sizeof state.wanted_name, member_name);
  state.password[0] = '\0';
  state.output = nullptr;
  uint32_t delivered = 0;
  state.output_size = &delivered;
  RAR_LOG("Extracting >%s< from >%s< (password is >%s<)...", state.wanted_name, state.archive_label,
          state.password);

  int result = ExtractionLoop(state, resume);
  if (resume != nullptr) {
    // The saved point needs the whole window, and the output still holds
    // what it is owed.
    if (result == 1 && (state.main_flags & kRarMainSolid) != 0 && rar_settle_window(state)) {
      resume->Save(state);  // takes over the window
    } else {
      resume->Clear();
    }
  }
  rar_end_operation(state);
  if (result == 1) {
    RAR_LOG("Extracted %u Bytes.", delivered);
  } else {
    uint32_t unused = state.output != nullptr ? state.output_capacity : 0;
    rar_discard_output(state);
    delivered = 0;
    RAR_LOG("Error - couldn't extract >%s< and allocated %u Bytes of unused memory!",
            state.wanted_name, unused);
  }
  if (data != nullptr) {
    *data = state.output;
  } else {
    std::free(state.output);
  }
  if (size != nullptr) *size = delivered;
  state.output = nullptr;
  state.output_size = nullptr;
  return result;
}

int rar_extract_member_in_memory(const unsigned char* archive, size_t archive_size,
                                 const rar_read_options* options, const char* member_name,
                                 unsigned char** data, uint32_t* size) {
  return rar_extract_named(rar_source_over(archive, archive_size), options, "(archive in memory)",
                           member_name, nullptr, data, size);
}
