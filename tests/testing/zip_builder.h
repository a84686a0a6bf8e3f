// Test helper: zip archives assembled byte by byte, so that a test can make
// every header claim what it needs (a wrong CRC-32 or size, a flag, a count)
// and knows where each record lies. The record layouts are written out here
// from the zip format itself; deflate data come from zlib.
#pragma once

#include <zlib.h>

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace pellucid::testing {

constexpr uint16_t kZipStored = 0, kZipDeflate = 8;
constexpr uint16_t kZipEncryptedFlag = 1, kZipDescriptorFlag = 8;
constexpr size_t kZipLocalHeaderSize = 30, kZipCentralHeaderSize = 46, kZipEndRecordSize = 22;

// Raw deflate (no zlib header), as zip members hold it. With Z_SYNC_FLUSH
// for `flush` the stream gives all of the data but lacks its final block.
inline std::vector<uint8_t> RawDeflate(const std::vector<uint8_t>& data, int flush = Z_FINISH) {
  z_stream stream{};
  if (deflateInit2(&stream, 6, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK)
    throw std::runtime_error("deflateInit2");
  std::vector<uint8_t> out(deflateBound(&stream, static_cast<uLong>(data.size())));
  stream.next_in = const_cast<Bytef*>(data.data());
  stream.avail_in = static_cast<uInt>(data.size());
  stream.next_out = out.data();
  stream.avail_out = static_cast<uInt>(out.size());
  const int result = deflate(&stream, flush);
  out.resize(stream.total_out);
  deflateEnd(&stream);
  if (result != (flush == Z_FINISH ? Z_STREAM_END : Z_OK)) throw std::runtime_error("deflate");
  return out;
}

inline uint32_t Crc32Of(const std::vector<uint8_t>& data) {
  return static_cast<uint32_t>(crc32(0, data.data(), static_cast<uInt>(data.size())));
}

struct ZipEntry {
  std::string name{};
  std::vector<uint8_t> data{};  // the member's content
  uint16_t method = kZipDeflate;
  uint16_t flags = 0;  // kZipDescriptorFlag also writes the data descriptor
  // What the headers claim, where it is not the truth.
  std::optional<uint32_t> claimed_crc{};
  std::optional<uint32_t> claimed_size{};
  // Bytes stored in place of the data's stored or deflated form (their
  // size is the compressed size claimed). Other methods store `data` as is.
  std::optional<std::vector<uint8_t>> stored{};
};

struct ZipOptions {
  std::vector<uint8_t> prefix{};            // bytes before the archive, as a self-extractor has
  std::optional<uint16_t> claimed_count{};  // both counts of the end record
  std::string comment{};
};

struct BuiltZip {
  std::vector<uint8_t> bytes;
  std::vector<size_t> local_headers;  // offsets in `bytes`
  std::vector<size_t> central_headers;
  size_t end_record = 0;
};

inline void PutLE(std::vector<uint8_t>& out, uint64_t value, int size) {
  for (int i = 0; i < size; ++i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

inline void SetLE(std::vector<uint8_t>& bytes, size_t at, uint64_t value, int size) {
  for (int i = 0; i < size; ++i) bytes.at(at + i) = static_cast<uint8_t>(value >> (8 * i));
}

class ZipBuilder {
 public:
  BuiltZip Build(const std::vector<ZipEntry>& entries, const ZipOptions& options = {}) {
    BuiltZip zip;
    zip.bytes = options.prefix;
    const size_t archive_start = zip.bytes.size();
    std::vector<uint8_t> directory;
    for (const ZipEntry& entry : entries) {
      const Member member = Describe(entry);
      zip.local_headers.push_back(zip.bytes.size());
      zip.central_headers.push_back(directory.size());
      Header(directory, 0x02014b50, entry, member, true, zip.bytes.size() - archive_start);
      Header(zip.bytes, 0x04034b50, entry, member, false, 0);
      zip.bytes.insert(zip.bytes.end(), member.stored.begin(), member.stored.end());
      if (entry.flags & kZipDescriptorFlag) {
        PutLE(zip.bytes, 0x08074b50, 4);
        PutLE(zip.bytes, member.crc, 4);
        PutLE(zip.bytes, member.stored.size(), 4);
        PutLE(zip.bytes, member.size, 4);
      }
    }
    const size_t directory_offset = zip.bytes.size() - archive_start;
    for (size_t& offset : zip.central_headers) offset += zip.bytes.size();
    zip.bytes.insert(zip.bytes.end(), directory.begin(), directory.end());
    zip.end_record = zip.bytes.size();
    const uint16_t count = options.claimed_count.value_or(static_cast<uint16_t>(entries.size()));
    PutLE(zip.bytes, 0x06054b50, 4);
    PutLE(zip.bytes, 0, 2);  // this disk
    PutLE(zip.bytes, 0, 2);  // the directory's disk
    PutLE(zip.bytes, count, 2);
    PutLE(zip.bytes, count, 2);
    PutLE(zip.bytes, directory.size(), 4);
    PutLE(zip.bytes, directory_offset, 4);
    PutLE(zip.bytes, options.comment.size(), 2);
    zip.bytes.insert(zip.bytes.end(), options.comment.begin(), options.comment.end());
    return zip;
  }

 private:
  struct Member {
    std::vector<uint8_t> stored;
    uint32_t crc;
    uint32_t size;
  };

  static Member Describe(const ZipEntry& entry) {
    Member member;
    if (entry.stored)
      member.stored = *entry.stored;
    else if (entry.method == kZipDeflate)
      member.stored = RawDeflate(entry.data);
    else
      member.stored = entry.data;
    member.crc = entry.claimed_crc.value_or(Crc32Of(entry.data));
    member.size = entry.claimed_size.value_or(static_cast<uint32_t>(entry.data.size()));
    return member;
  }

  // A local header, or a central one with its extra fields; with a data
  // descriptor the local header leaves the CRC-32 and sizes at zero.
  static void Header(std::vector<uint8_t>& out, uint32_t signature, const ZipEntry& entry,
                     const Member& member, bool central, size_t local_offset) {
    const bool deferred = !central && (entry.flags & kZipDescriptorFlag);
    PutLE(out, signature, 4);
    if (central) PutLE(out, 0x031e, 2);  // made by: Unix, format 3.0
    PutLE(out, 20, 2);                   // needed: 2.0
    PutLE(out, entry.flags, 2);
    PutLE(out, entry.method, 2);
    PutLE(out, 0, 2);     // time 00:00
    PutLE(out, 0x21, 2);  // date 1980-01-01
    PutLE(out, deferred ? 0 : member.crc, 4);
    PutLE(out, deferred ? 0 : member.stored.size(), 4);
    PutLE(out, deferred ? 0 : member.size, 4);
    PutLE(out, entry.name.size(), 2);
    PutLE(out, 0, 2);  // extra field
    if (central) {
      PutLE(out, 0, 2);  // comment
      PutLE(out, 0, 2);  // disk
      PutLE(out, 0, 2);  // internal attributes
      PutLE(out, 0, 4);  // external attributes
      PutLE(out, local_offset, 4);
    }
    out.insert(out.end(), entry.name.begin(), entry.name.end());
  }
};

inline BuiltZip BuildZip(const std::vector<ZipEntry>& entries, const ZipOptions& options = {}) {
  return ZipBuilder().Build(entries, options);
}

}  // namespace pellucid::testing
