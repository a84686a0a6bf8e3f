/*
 * Walks an archive held in memory by moving one shared read position through it. The marker check
 * comes first, then the skip over the rest of the main header; after that each call for the next
 * block decodes 32-byte records from the current position on and, for a file header, the name
 * behind it. Callers move the position to the packed data and later to block_end themselves, since
 * the walk starts wherever the position stands. Once the source is closed, reads deliver nothing
 * and seeks fail.
 */
#include "rar/rar_archive.h"

#include <algorithm>
#include <atomic>
#include <cstring>

#include "rar/rar_byte_reader.h"
#include "rar/rar_crc32.h"
#include "rar/rar_log.h"

namespace {

constexpr size_t kMarkerSize = 7;
constexpr size_t kMainHeaderSize = 13;
constexpr size_t kBlockRecordSize = 32;
constexpr uint8_t kRarMarker[kMarkerSize] = {'R', 'a', 'r', '!', 0x1A, 0x07, 0x00};
constexpr uint8_t kHollinMarker[kMarkerSize] = {'H', 'o', 'l', 'l', 'i', 'n', '!'};
constexpr uint8_t kOldMarker[4] = {'R', 'E', '~', '^'};

std::atomic<uint64_t> g_header_reads{0};

// Copies up to `count` bytes from the read position on; fewer at the end.
size_t ReadBytes(rar_archive_source& source, uint8_t* destination, size_t count) {
  if (!source.open || source.position >= source.size) return 0;
  count = std::min(count, source.size - source.position);
  std::memcpy(destination, source.data + source.position, count);
  source.position += count;
  return count;
}

int64_t Tell(const rar_archive_source& source) {
  return source.open ? static_cast<int64_t>(source.position) : -1;
}

// Each Read takes as many bytes as its field's type holds, so the order here and the field types
// together are the on-disk layout.
void DecodeBlockRecord(const uint8_t (&record)[kBlockRecordSize], rar_block_summary& block,
                       rar_file_header& file) {
  RarByteReader reader(record);
  reader.Read(block.head_crc);
  reader.Read(block.head_type);
  reader.Read(block.head_flags);
  reader.Read(block.head_size);
  reader.Read(file.pack_size);
  reader.Read(file.unp_size);
  reader.Read(file.host_os);
  reader.Read(file.file_crc);
  reader.Read(file.file_time);
  reader.Read(file.unp_ver);
  reader.Read(file.method);
  reader.Read(file.name_size);
  reader.Read(file.file_attr);
  // These four bytes, at offset 7, are also where a block of another type keeps its add_size, so
  // the walk can use them to step over it.
  block.pack_size = file.pack_size;
}

// Reads the member name behind a file header and checks the header CRC over
// the record and the name. Returns the name bytes read.
uint32_t ReadMemberName(rar_reader_state& state) {
  uint32_t wanted = std::min<uint32_t>(state.file.name_size, kRarMaxNameSize);
  uint8_t name[kRarMaxNameSize] = {};
  auto count = static_cast<uint32_t>(ReadBytes(state.archive, name, wanted));
  std::memcpy(state.member_name, name, count);
  // The terminator needs one byte beyond kRarMaxNameSize in member_name.
  state.member_name[count] = '\0';
  state.file.name_size = static_cast<uint16_t>(count);
  state.header_crc = rar_crc32_update(state.header_crc, name, count);
  // The register is kept without its final inversion, so it is inverted here and its low 16 bits
  // compared. A mismatch is only logged; the member is still returned.
  if ((~state.header_crc & 0xFFFF) != state.block.head_crc) RAR_LOG("file header broken");
  return count;
}

}  // namespace

uint64_t rar_header_reads() {
  return g_header_reads.load(std::memory_order_relaxed);
}

void rar_close_archive(rar_reader_state& state) {
  state.archive.open = false;
}

bool rar_check_marker(rar_reader_state& state) {
  uint8_t marker[kMarkerSize] = {};
  bool recognised = false;
  if (ReadBytes(state.archive, marker, kMarkerSize) == kMarkerSize) {
    if (std::memcmp(marker, kOldMarker, sizeof kOldMarker) == 0) {
      RAR_LOG("Attention: format as OLD detected! Can't handel archive!");
    } else if (std::memcmp(marker, kRarMarker, kMarkerSize) == 0 ||
               std::memcmp(marker, kHollinMarker, kMarkerSize) == 0) {
      uint8_t main[kMainHeaderSize] = {};
      if (ReadBytes(state.archive, main, kMainHeaderSize) == kMainHeaderSize) {
        RarByteReader reader(main);
        recognised =
            reader.Skip(3) && reader.Read(state.main_flags) && reader.Read(state.main_head_size);
        state.main_bytes_read = kMainHeaderSize;
      }
    } else {
      RAR_LOG(
          "unknown archive type (only plain RAR supported (normal and solid archives), SFX and "
          "Volumes are NOT supported!)");
    }
  }
  if (!recognised) {
    RAR_LOG("Not a RAR file");
    rar_close_archive(state);
  }
  return recognised;
}

bool rar_skip_main_header_rest(rar_reader_state& state) {
  if (!state.archive.open) return false;
  // head_size counts the main header's bytes already read.
  const int64_t first_block = Tell(state.archive) + state.main_head_size - state.main_bytes_read;
  // A head_size of 20 gives 20 + 20 - 13 = 27, which is the 7-byte marker plus 20.
  rar_seek(state, first_block);
  return true;
}

int rar_next_member_block(rar_reader_state& state) {
  // Each record is decoded into state.file, whatever its type, so the current member's header is
  // kept to be put back when the walk ends at a sub-block or at the end.
  const rar_file_header kept = state.file;
  uint8_t record[kBlockRecordSize];
  size_t count = 0;
  for (;;) {
    state.block_start = Tell(state.archive);
    if (state.block_start < 0) return 0;
    // A short read then decodes as zeros behind its last byte, not as the previous block's fields.
    std::memset(record, 0, sizeof record);
    count = ReadBytes(state.archive, record, kBlockRecordSize);
    g_header_reads.fetch_add(1, std::memory_order_relaxed);
    DecodeBlockRecord(record, state.block, state.file);
    // Starts behind the 2-byte crc field itself; ReadMemberName continues this register over the
    // name.
    state.header_crc = rar_crc32_update(0xFFFFFFFFu, record + 2, 30);
    if (count == 0) break;
    // A header of at least 7 bytes puts block_end beyond block_start, so the loop cannot stand
    // still.
    if (state.block.head_size < 7) return 0;
    state.block_end = state.block_start + state.block.head_size;
    if (state.block.head_flags & kRarLongBlock) state.block_end += state.block.pack_size;
    if (state.block.head_type == kRarFileHeader || state.block.head_type == kRarSubBlock) break;
    // A block that reaches past the end leaves nothing behind it.
    if (!rar_seek(state, state.block_end)) {
      count = 0;
      break;
    }
  }
  if (count > 0 && state.block.head_type == kRarFileHeader) {
    // A file header cut short by the end of the file has no trustworthy
    // fields: it ends the walk.
    if (count < kBlockRecordSize) return 0;
    return static_cast<int>(count + ReadMemberName(state));
  }
  state.file = kept;
  // Back to block_start, so that a sub-block can be read again from its first byte.
  rar_seek(state, state.block_start);
  return static_cast<int>(count);
}

bool rar_seek(rar_reader_state& state, int64_t position) {
  rar_archive_source& source = state.archive;
  if (source.open && position >= 0 && static_cast<uint64_t>(position) <= source.size) {
    source.position = static_cast<size_t>(position);
    return true;
  }
  source.position = source.size;
  return false;
}

uint32_t rar_packed_bytes_available(const rar_reader_state& state) {
  const rar_archive_source& source = state.archive;
  if (!source.open || source.position >= source.size) return 0;
  return static_cast<uint32_t>(std::min<size_t>(state.packed_left, source.size - source.position));
}

uint32_t rar_read_packed(rar_reader_state& state, uint8_t* destination, uint32_t requested) {
  uint32_t count = std::min(requested, state.packed_left);
  count = static_cast<uint32_t>(ReadBytes(state.archive, destination, count));
  // Only delivered bytes are subtracted, so a count of 0 for a nonzero request while packed_left
  // is above 0 means the archive has ended or is closed.
  state.packed_left -= count;
  return count;
}
