// Test-only: RAR 2.x archives built in memory.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace pellucid::rar_writer {

// CRC-32 (reflected, polynomial 0xEDB88320, inverted before and after).
uint32_t Crc32(const uint8_t* bytes, size_t size, uint32_t crc = 0);

// One file header (block type 0x74) and its packed data, as stored.
struct FileBlock {
  std::string name;             // bytes as stored; its length is name_size
  std::vector<uint8_t> packed;  // the data behind the header (pack_size bytes)
  // The pack_size the header claims, when it is not packed.size() (a header
  // that claims more than the archive holds).
  std::optional<uint32_t> claimed_pack_size;
  uint32_t unp_size = 0;
  uint32_t file_crc = 0;
  uint8_t host_os = 0;
  uint32_t file_time = 0x3C6F2A21;
  uint8_t unp_ver = 20;
  uint8_t method = 0x30;  // 0x30 stored; 0x31-0x35 compressed
  uint32_t file_attr = 0x20;
  uint16_t flags = 0;             // 0x0010: continues the solid stream (0x8000 is always set)
  std::vector<uint8_t> extra;     // header bytes between the name and the data (e.g. a comment)
  bool break_header_crc = false;  // store a wrong header CRC
};

// Any other block: type, flags, the bytes behind the 7-byte common part and,
// with flag 0x8000, data bytes counted by add_size (the payload's first four
// bytes are then written by the builder).
struct RawBlock {
  uint8_t type = 0x7B;  // 0x7B end of archive
  uint16_t flags = 0;
  std::vector<uint8_t> header;  // after the common part (counted in head_size)
  std::vector<uint8_t> data;    // behind the header; add_size when flags has 0x8000
};

struct ArchiveBlock {
  bool is_file = true;
  FileBlock file;
  RawBlock raw;
};

struct ArchiveLayout {
  std::string marker = std::string("Rar!\x1A\x07\x00", 7);
  bool solid = false;               // main header flag 0x0008
  std::vector<uint8_t> main_extra;  // bytes behind the 13-byte main header (head_size grows)
  std::vector<ArchiveBlock> blocks;
  bool end_block = true;  // a 7-byte end-of-archive block at the end
};

std::vector<uint8_t> BuildArchive(const ArchiveLayout& layout);

// A member as callers describe it for the simple builder below.
struct MemberInput {
  std::string name;
  std::vector<uint8_t> data;
  bool compressed = true;  // RAR 2.0 LZ compression; false: stored
  int audio_channels = 0;  // 1-4: multimedia compression with that many channels
};

// Builds an archive of the members in order. In a solid archive every
// compressed member after the first continues the decoder state of the one
// before (file flag 0x0010) and reads tables sent at its end.
std::vector<uint8_t> BuildArchiveFromMembers(const std::vector<MemberInput>& members, bool solid);

}  // namespace pellucid::rar_writer
