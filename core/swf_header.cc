#include "core/swf_header.h"

#include <zlib.h>

#include <climits>

#include "core/swf_bit_reader.h"

namespace pellucid {
namespace {

constexpr size_t kHeaderSize = 8;

int32_t ReadI32LE(const uint8_t* p) {
  const uint32_t value = p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24);
  return static_cast<int32_t>(value);
}

bool IsCompressedSignature(uint8_t first) {
  return first == 'C' || first == 'c';
}

// A zlib stream starts with CMF/FLG: method 8, window <= 32K, no preset
// dictionary, and a check value that makes the pair a multiple of 31. Any
// other start makes inflation fail at once, producing nothing.
bool LooksLikeZlibStream(const uint8_t* p, const uint8_t* end) {
  if (end - p < 2) return false;
  const unsigned cmf = p[0], flg = p[1];
  return (cmf & 0x0F) == 8 && (cmf >> 4) <= 7 && (flg & 0x20) == 0 && (cmf * 256 + flg) % 31 == 0;
}

// Inflates the stream at [in, end) into `out` (capacity bytes) in one call
// that must finish the stream; returns the bytes produced, also when the
// stream is damaged or cut short (then what was produced until the fault).
// `consumed` is the number of input bytes the inflater read.
uint32_t InflateInto(const uint8_t* in, const uint8_t* end, uint8_t* out, uint32_t capacity,
                     uint32_t& consumed) {
  z_stream stream{};
  if (inflateInit(&stream) != Z_OK) throw std::bad_alloc();
  stream.next_in = const_cast<Bytef*>(in);
  stream.avail_in = static_cast<uInt>(end - in);
  stream.next_out = out;
  stream.avail_out = capacity;
  inflate(&stream, Z_FINISH);
  const auto produced = static_cast<uint32_t>(stream.total_out);
  consumed = static_cast<uint32_t>(stream.total_in);
  inflateEnd(&stream);
  return produced;
}

}  // namespace

bool ReadFrameFacts(const uint8_t* body, const uint8_t* body_end, embed_headinf& record) {
  SwfBitReader bits(body, body_end);
  const uint32_t nbits = bits.ReadUBits(5);
  record.rect_bits = nbits;
  record.x_min = bits.ReadSBits(nbits);
  record.x_max = bits.ReadSBits(nbits);
  record.y_min = bits.ReadSBits(nbits);
  record.y_max = bits.ReadSBits(nbits);
  if (!bits.ok() || record.x_min >= record.x_max || record.y_min >= record.y_max) return false;
  bits.ReadByte();  // fraction of the frame rate, not kept
  record.frame_rate = bits.ReadByte();
  const uint32_t count_low = bits.ReadByte();
  const uint32_t count_high = bits.ReadByte();
  record.frame_count = static_cast<int32_t>(count_low | (count_high << 8));
  return bits.ok();
}

bool AcceptsVersionAndLength(const uint8_t* candidate, const uint8_t* end, uint32_t image_size,
                             embed_headinf& record, bool length_vouched) {
  if (candidate >= end || static_cast<size_t>(end - candidate) < kHeaderSize) return false;

  const auto version = static_cast<int8_t>(candidate[3]);
  if (version <= 0) return false;
  record.compressed = 0;
  record.version = version;

  const int32_t declared = ReadI32LE(candidate + 4);
  if (declared <= 0) return false;
  record.file_length = declared;
  if (static_cast<uint64_t>(declared) > 5ull * image_size) return false;
  // At least a fifth of the declared length must lie inside the region.
  return length_vouched ||
         static_cast<uint64_t>(declared / 5) <= static_cast<uint64_t>(end - candidate);
}

uint32_t UncompressedStoredLength(const uint8_t* candidate, const uint8_t* end,
                                  int32_t declared_length) {
  const auto available = static_cast<uint64_t>(end - candidate);
  const uint64_t wanted = declared_length > static_cast<int32_t>(kHeaderSize)
                              ? static_cast<uint64_t>(declared_length)
                              : kHeaderSize;
  return static_cast<uint32_t>(wanted < available ? wanted : available);
}

bool ParseSwfHeader(const uint8_t* candidate, const uint8_t* end, uint32_t image_size,
                    embed_headinf& record, MovieBytes& bytes, bool length_vouched,
                    uint64_t* inflated_bytes) {
  bytes = MovieBytes();
  if (!AcceptsVersionAndLength(candidate, end, image_size, record, length_vouched)) return false;
  const int32_t declared = record.file_length;

  const uint8_t* body = candidate + kHeaderSize;
  if (!IsCompressedSignature(candidate[0])) {
    record.compression = Compression::kNone;
    record.stored_length = UncompressedStoredLength(candidate, end, declared);
    if (!ReadFrameFacts(body, end, record)) return false;
    bytes.start = candidate;
    bytes.body = body;
    return true;
  }

  record.compressed = 1;
  record.compression = Compression::kZlib;
  if (!LooksLikeZlibStream(body, end)) return false;
  InflatedBody buffer(new uint8_t[static_cast<uint32_t>(declared)]);
  uint32_t consumed = 0;
  const uint32_t produced =
      InflateInto(body, end, buffer.get(), static_cast<uint32_t>(declared), consumed);
  if (inflated_bytes != nullptr) *inflated_bytes += produced;
  if (!ReadFrameFacts(buffer.get(), buffer.get() + produced, record)) return false;
  record.stored_length = static_cast<uint32_t>(kHeaderSize) + consumed;
  bytes.start = candidate;
  bytes.body = buffer.get();
  bytes.body_length = produced;
  bytes.inflated = std::move(buffer);
  return true;
}

}  // namespace pellucid
