// The state record of one reading operation, shared by the archive walk, the
// extraction driver and the decompressor. Each operation owns its own record,
// so operations on different threads never share one. The decompressor's part
// carries over from member to member within one extraction, so a solid
// archive's members continue one another.
#pragma once

#include <cstddef>
#include <cstdint>

#include "rar/rar_audio.h"
#include "rar/rar_bit_input.h"
#include "rar/rar_decode_table.h"
#include "rar/rar_reader.h"

constexpr uint32_t kRarWindowSize = 0x100000;
constexpr uint32_t kRarWindowMask = kRarWindowSize - 1;
constexpr uint32_t kRarMaxNameSize = 259;
constexpr uint32_t kRarTableBytes = 1028;  // 4 multimedia channels x 257 code lengths
// Bytes an output buffer may hold beyond the member's unp_size: the direct
// decoding's last match may reach past the end (a match is at most 260
// bytes, and its copy steps write up to 31 more).
constexpr uint32_t kRarOutputSlack = 512;

// Fields of a file header (block type 0x74), as stored.
struct rar_file_header {
  uint32_t pack_size = 0;
  uint32_t unp_size = 0;
  uint8_t host_os = 0;
  uint32_t file_crc = 0;
  uint32_t file_time = 0;
  uint8_t unp_ver = 0;
  uint8_t method = 0;
  uint16_t name_size = 0;
  uint32_t file_attr = 0;
};

// The common part of the current block.
struct rar_block_summary {
  uint16_t head_crc = 0;
  uint8_t head_type = 0;
  uint16_t head_flags = 0;
  uint16_t head_size = 0;
  uint32_t pack_size = 0;  // add_size of a long block
};

struct rar_decoder_state {
  uint32_t window_pos = 0;
  uint32_t flushed_pos = 0;
  int32_t bytes_to_go = 0;
  rar_bit_input input;

  rar_decode_table main_table;
  rar_decode_table distance_table;
  rar_decode_table repeat_length_table;
  rar_decode_table bit_length_table;
  rar_decode_table audio_tables[4];
  uint8_t previous_lengths[kRarTableBytes] = {};

  bool audio_mode = false;
  int32_t channel_count = 1;
  int32_t current_channel = 0;
  uint32_t recent_distances[4] = {};
  uint32_t recent_index = 0;
  uint32_t repeat_distance = 0;
  uint32_t repeat_length = 0;
  audio_channel_state channels[4];
  int32_t shared_delta = 0;
};

// The archive's bytes (borrowed from the caller) and the read position in
// them. The position never leaves [0, size]; a closed source reads nothing.
struct rar_archive_source {
  const uint8_t* data = nullptr;
  size_t size = 0;
  size_t position = 0;
  bool open = false;  // false: the archive could not be read, or has been closed
};

struct rar_reader_state {
  const char* archive_label = "";  // names the archive in the log
  char wanted_name[kRarMaxNameSize + 1] = {};
  char password[256] = {};  // always empty: the reader takes no password
  rar_archive_source archive;
  rar_read_options options;

  uint16_t main_flags = 0;
  uint16_t main_head_size = 0;
  uint32_t main_bytes_read = 0;

  rar_file_header file;
  rar_block_summary block;
  int64_t block_start = 0;
  int64_t block_end = 0;
  uint32_t header_crc = 0;
  char member_name[kRarMaxNameSize + 1] = {};

  // kRarWindowSize bytes, allocated zeroed when the window path first needs
  // them: a member decoded straight into the output never touches it.
  uint8_t* window = nullptr;
  // The window bytes that may differ from 0 all lie below this position:
  // the highest position written since the window was allocated zeroed or
  // last cleared (the whole window once writes have wrapped). A member that
  // continues a solid stream writes on from wherever the decoder stands, so
  // this is a high-water mark, not a count.
  uint32_t window_dirty = 0;

  // Output of the wanted member: a malloc block of output_capacity bytes
  // that grows as bytes are produced (up to the member's unp_size and
  // kRarOutputSlack; a buffer reused from an earlier member may be larger).
  uint8_t* output = nullptr;
  uint32_t* output_size = nullptr;
  uint32_t output_capacity = 0;
  bool output_failed = false;  // the output could not grow: the member fails
  bool wanted = false;
  // An earlier member's output buffer, kept for the next wanted member of
  // the same walk, whose pages are then already mapped.
  uint8_t* spare_output = nullptr;
  uint32_t spare_capacity = 0;

  // A member decoded straight into its output leaves the window behind: the
  // window still owes it the member's last bytes (all handover_size bytes
  // produced, those past unp_size too) from handover_source, the member's
  // output buffer. The driver keeps that buffer's bytes until the hand-over
  // is made (a later member reads the window) or dropped (the next member
  // starts afresh, or nothing follows).
  const uint8_t* handover_source = nullptr;
  uint32_t handover_size = 0;
  bool handover_owed = false;

  uint32_t packed_left = 0;
  rar_decoder_state decoder;
};

constexpr uint16_t kRarMainSolid = 0x0008;
constexpr uint16_t kRarLongBlock = 0x8000;
constexpr uint16_t kRarFileContinuesSolid = 0x0010;
constexpr uint8_t kRarFileHeader = 0x74;
constexpr uint8_t kRarSubBlock = 0x77;
constexpr uint8_t kRarStoredMethod = 0x30;
