#include "rar/rar_member.h"

#include <algorithm>

#include "rar/rar_archive.h"
#include "rar/rar_log.h"
#include "rar/rar_output.h"
#include "rar/rar_reader.h"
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

// Reads a stored member's bytes: at most unp_size, and no more than the
// packed bytes the archive really holds, so the buffer grows with what is read.
void ReadStoredMember(rar_reader_state& state) {
  if (!state.wanted) return;
  const uint32_t wanted = std::min(state.file.unp_size, state.file.pack_size);
  // Room for every byte the archive still holds, at once.
  if (!rar_reserve_output(state, std::min(wanted, rar_packed_bytes_available(state)))) return;
  uint32_t got = 0;
  while (got < wanted) {
    const uint32_t room = std::min(wanted, state.output_capacity) - got;
    const uint32_t count = rar_read_packed(state, state.output + got, room);
    got += count;
    *state.output_size = got;
    if (count < room || !rar_reserve_output(state, std::min(wanted, got + 1))) break;
  }
}

}  // namespace

bool rar_member_size_allowed(const rar_reader_state& state) {
  return state.file.unp_size <= state.options.member_limit;
}

bool rar_process_member(rar_reader_state& state) {
  const bool stored = state.file.method == kRarStoredMethod;
  if (!VersionAccepted(state.file.unp_ver) ||
      (!stored && !DecoderImplemented(state.file.unp_ver))) {
    RAR_LOG("unknown compression method");
    return false;
  }
  if (!rar_settle_window_before_member(state)) {
    RAR_LOG("Can't allocate memory for decompression!");
    return false;
  }
  state.packed_left = state.file.pack_size;
  // Packed data starts behind the whole header: a file comment or other
  // fields between the name and head_size are not data.
  rar_seek(state, state.block_start + state.block.head_size);
  if (stored) {
    ReadStoredMember(state);
  } else if (!rar_unpack_member(state)) {
    RAR_LOG("Can't allocate memory for decompression!");
    return false;
  }
  return true;
}

void rar_describe_member(const rar_reader_state& state, rar_member_entry& entry) {
  entry.name = const_cast<char*>(state.member_name);
  entry.name_size = state.file.name_size;
  entry.pack_size = state.file.pack_size;
  entry.unp_size = state.file.unp_size;
  entry.host_os = state.file.host_os;
  entry.file_crc = state.file.file_crc;
  entry.file_time = state.file.file_time;
  entry.unp_ver = state.file.unp_ver;
  entry.method = state.file.method;
  entry.file_attr = state.file.file_attr;
  entry.next = nullptr;
}
