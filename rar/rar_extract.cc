// rar_extract_member: the extraction driver. It walks the file headers up to
// the wanted member; in a solid archive every compressed member in front of
// it is decoded without output, so that the decoder's window and tables
// stand where the wanted member needs them.
#include <algorithm>
#include <cstdlib>

#include "rar/rar_archive.h"
#include "rar/rar_log.h"
#include "rar/rar_member_name.h"
#include "rar/rar_operation.h"
#include "rar/rar_reader.h"
#include "rar/rar_solid_resume.h"
#include "rar/rar_state.h"
#include "rar/rar_unpack.h"

namespace {

bool VersionAccepted(uint8_t unp_ver) {
  return unp_ver >= 13 && unp_ver <= 29;
}

// Only the RAR 2.0 algorithm is implemented; versions 13-15 and 29 name
// other algorithms, whose data would decode into wrong bytes.
bool DecoderImplemented(uint8_t unp_ver) {
  return unp_ver == 20 || unp_ver == 26;
}

void ReadStoredMember(rar_reader_state& state) {
  if (!state.wanted) return;
  uint32_t wanted = std::min(state.file.unp_size, state.file.pack_size);
  *state.output_size = rar_read_packed(state, state.output, wanted);
}

// Processes the current member: stored bytes or the decoder. False when its
// compression cannot be handled.
bool ProcessMember(rar_reader_state& state) {
  bool stored = state.file.method == kRarStoredMethod;
  if (!VersionAccepted(state.file.unp_ver) ||
      (!stored && !DecoderImplemented(state.file.unp_ver))) {
    RAR_LOG("unknown compression method");
    return false;
  }
  state.packed_left = state.file.pack_size;
  // Packed data starts behind the whole header: a file comment or other
  // fields between the name and head_size are not data.
  rar_seek(state, state.block_start + state.block.head_size);
  if (stored) {
    ReadStoredMember(state);
  } else {
    rar_unpack_member(state);
  }
  return true;
}

bool AllocateOutput(rar_reader_state& state) {
  // One byte at least, so that an empty member still gets a buffer.
  state.output = static_cast<uint8_t*>(std::malloc(std::max<uint32_t>(state.file.unp_size, 1)));
  *state.output_size = 0;
  if (state.output == nullptr) RAR_LOG("can't allocate memory for the file decompression");
  return state.output != nullptr;
}

// In a solid archive, goes on from where the last extraction stopped when
// that gives the same result; otherwise the walk starts at the first block.
bool ResumeSolidWalk(rar_reader_state& state, rar_solid_resume& resume) {
  if (resume.Applies(state) && resume.Restore(state)) return true;
  resume.Clear();
  return false;
}

int ExtractionLoop(rar_reader_state& state) {
  state.wanted = false;
  if (!rar_open_for_walk(state)) return 0;
  bool solid = (state.main_flags & kRarMainSolid) != 0;
  rar_solid_resume& resume = rar_resume_point();
  if (solid) {
    ResumeSolidWalk(state, resume);
  } else {
    resume.Clear();
  }
  for (;;) {
    if (rar_next_member_block(state) <= 0) return 0;
    if (state.block.head_type == kRarSubBlock) {
      RAR_LOG("Sorry, sub-headers not supported.");
      return 0;
    }
    state.wanted = rar_names_match(state.wanted_name, state.member_name);
    if (solid) resume.NoteMember(state.member_name);
    if (state.wanted && !AllocateOutput(state)) return 0;
    if ((solid || state.wanted) && !ProcessMember(state)) return 0;
    rar_seek(state, state.block_end);
    if (state.wanted) return 1;
  }
}

}  // namespace

int rar_extract_member(const char* archive_path, const char* member_name, unsigned char** data,
                       uint32_t* size) {
  rar_reader_state& state = rar_state();
  rar_start_operation(state);
  rar_copy_text(state.archive_path, sizeof state.archive_path, archive_path);
  rar_copy_text(state.wanted_name, sizeof state.wanted_name, member_name);
  state.password[0] = '\0';
  state.output = nullptr;
  uint32_t delivered = 0;
  state.output_size = &delivered;
  RAR_LOG("Extracting >%s< from >%s< (password is >%s<)...", state.wanted_name, state.archive_path,
          state.password);

  int result = ExtractionLoop(state);
  rar_solid_resume& resume = rar_resume_point();
  if (result == 1 && (state.main_flags & kRarMainSolid) != 0) {
    resume.Save(state);  // takes over the window
  } else {
    resume.Clear();
  }
  rar_end_operation(state);
  if (result == 1) {
    RAR_LOG("Extracted %u Bytes.", delivered);
  } else {
    uint32_t unused = state.output != nullptr ? state.file.unp_size : 0;
    std::free(state.output);
    state.output = nullptr;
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
