/*
 * Serializes an archive layout as a marker, a main header, the blocks in order and an optional end
 * block. The simpler entry point turns plain members into such a layout, using a new encoder for
 * each compressed member or, in a solid archive, one encoder shared by all of them. The shared
 * encoder is finished once, after the last member, because a later member may still add tables to
 * the end of an earlier one. The packed bytes are therefore put into their blocks afterwards.
 */
#include "tests/rar_writer/archive_builder.h"

#include <memory>

#include "tests/rar_writer/rar20_encoder.h"

namespace pellucid::rar_writer {
namespace {

// Low byte first, and bits above the sixteenth are dropped: 0x1234 is stored as 34 12.
void PutU16(std::vector<uint8_t>& out, uint32_t v) {
  out.push_back(static_cast<uint8_t>(v));
  out.push_back(static_cast<uint8_t>(v >> 8));
}
void PutU32(std::vector<uint8_t>& out, uint32_t v) {
  PutU16(out, v & 0xFFFF);
  PutU16(out, v >> 16);
}

void AppendFileBlock(std::vector<uint8_t>& out, const FileBlock& file) {
  std::vector<uint8_t> header;
  PutU16(header, 0);  // CRC, filled below
  header.push_back(0x74);
  PutU16(header, file.flags | 0x8000);
  // The fixed fields from the CRC to the attributes take 32 bytes. The extra bytes count as
  // header, so the packed data starts right behind them.
  PutU16(header, static_cast<uint32_t>(32 + file.name.size() + file.extra.size()));
  PutU32(header, file.claimed_pack_size.value_or(static_cast<uint32_t>(file.packed.size())));
  PutU32(header, file.unp_size);
  header.push_back(file.host_os);
  PutU32(header, file.file_crc);
  PutU32(header, file.file_time);
  header.push_back(file.unp_ver);
  header.push_back(file.method);
  PutU16(header, static_cast<uint32_t>(file.name.size()));
  PutU32(header, file.file_attr);
  header.insert(header.end(), file.name.begin(), file.name.end());
  // The stored value is the low half of the CRC-32, taken from the type byte on. It is computed
  // before the extra bytes are appended, so they count in the header size but not in the CRC.
  uint32_t crc = Crc32(header.data() + 2, header.size() - 2) & 0xFFFF;
  // XOR with a non-zero constant changes the value whatever it was.
  if (file.break_header_crc) crc ^= 0x5A5A;
  header[0] = static_cast<uint8_t>(crc);
  header[1] = static_cast<uint8_t>(crc >> 8);
  header.insert(header.end(), file.extra.begin(), file.extra.end());
  out.insert(out.end(), header.begin(), header.end());
  out.insert(out.end(), file.packed.begin(), file.packed.end());
}

// The CRC field stays zero. A default block comes out as 00 00 7B 00 00 07 00, and the long form
// counts its four size bytes in the header size.
void AppendRawBlock(std::vector<uint8_t>& out, const RawBlock& raw) {
  bool long_block = (raw.flags & 0x8000) != 0;
  PutU16(out, 0);
  out.push_back(raw.type);
  PutU16(out, raw.flags);
  PutU16(out, static_cast<uint32_t>(7 + (long_block ? 4 : 0) + raw.header.size()));
  if (long_block) PutU32(out, static_cast<uint32_t>(raw.data.size()));
  out.insert(out.end(), raw.header.begin(), raw.header.end());
  out.insert(out.end(), raw.data.begin(), raw.data.end());
}

}  // namespace

uint32_t Crc32(const uint8_t* bytes, size_t size, uint32_t crc) {
  // This undoes the final inversion of an earlier call, so passing that call's result as crc
  // continues the checksum over further bytes.
  crc = ~crc;
  for (size_t i = 0; i < size; ++i) {
    crc ^= bytes[i];
    for (int bit = 0; bit < 8; ++bit) crc = (crc & 1) ? (crc >> 1) ^ 0xEDB88320u : crc >> 1;
  }
  return ~crc;
}

std::vector<uint8_t> BuildArchive(const ArchiveLayout& layout) {
  std::vector<uint8_t> out(layout.marker.begin(), layout.marker.end());
  PutU16(out, 0);
  out.push_back(0x73);
  PutU16(out, layout.solid ? 0x0008 : 0);
  // The fields written here take 2 + 1 + 2 + 2 + 2 + 4 = 13 bytes.
  PutU16(out, static_cast<uint32_t>(13 + layout.main_extra.size()));
  PutU16(out, 0);
  PutU32(out, 0);
  out.insert(out.end(), layout.main_extra.begin(), layout.main_extra.end());
  for (const ArchiveBlock& block : layout.blocks) {
    if (block.is_file) {
      AppendFileBlock(out, block.file);
    } else {
      AppendRawBlock(out, block.raw);
    }
  }
  if (layout.end_block) AppendRawBlock(out, RawBlock{});
  return out;
}

std::vector<uint8_t> BuildArchiveFromMembers(const std::vector<MemberInput>& members, bool solid) {
  ArchiveLayout layout;
  layout.solid = solid;
  std::unique_ptr<Rar20Encoder> encoder;
  std::vector<size_t> compressed_blocks;
  for (const MemberInput& member : members) {
    ArchiveBlock block;
    block.file.name = member.name;
    block.file.unp_size = static_cast<uint32_t>(member.data.size());
    block.file.file_crc = Crc32(member.data.data(), member.data.size());
    if (!member.compressed) {
      block.file.packed = member.data;
    } else {
      // The first compressed member starts the stream even when stored members stand before it, so
      // it does not get the continuation flag.
      bool continues = solid && encoder != nullptr;
      if (!solid || encoder == nullptr) encoder = std::make_unique<Rar20Encoder>();
      block.file.method = 0x33;
      block.file.flags = continues ? 0x0010 : 0;
      encoder->BeginMember(continues);
      if (member.audio_channels > 0) {
        encoder->BeginAudioBlock(member.audio_channels);
        encoder->AudioBytes(member.data);
      } else {
        encoder->BeginLzBlock();
        encoder->CompressLz(member.data);
      }
      if (!solid) block.file.packed = encoder->Finish().front();
      // Stored members have a block but no entry in the encoder's result. For stored, compressed,
      // compressed this list is {1, 2}, and packed[0] later goes to block 1.
      compressed_blocks.push_back(layout.blocks.size());
    }
    layout.blocks.push_back(std::move(block));
  }
  if (solid && encoder != nullptr) {
    std::vector<std::vector<uint8_t>> packed = encoder->Finish();
    for (size_t i = 0; i < compressed_blocks.size(); ++i) {
      layout.blocks[compressed_blocks[i]].file.packed = std::move(packed[i]);
    }
  }
  return BuildArchive(layout);
}

}  // namespace pellucid::rar_writer
