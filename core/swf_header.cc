#include "core/swf_header.h"

#include <zlib.h>

#include <algorithm>
#include <climits>
#include <new>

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

// The first buffer for an inflated body: four times the compressed bytes,
// at least 64 KiB; it doubles while the stream fills it.
constexpr uint64_t kFirstBodyCapacity = 64 * 1024;
constexpr uint64_t kFirstBodyRatio = 4;

struct Inflation {
  InflatedBody buffer;
  uint32_t produced = 0;
  uint32_t consumed = 0;  // input bytes the inflater read
  bool full = false;      // stopped at `wanted` bytes without seeing the stream's end
};

class ZlibStream {
 public:
  ZlibStream(const uint8_t* in, const uint8_t* end) {
    if (inflateInit(&stream_) != Z_OK) throw std::bad_alloc();
    stream_.next_in = const_cast<Bytef*>(in);
    stream_.avail_in = static_cast<uInt>(end - in);
  }
  ~ZlibStream() { inflateEnd(&stream_); }
  ZlibStream(const ZlibStream&) = delete;
  ZlibStream& operator=(const ZlibStream&) = delete;
  z_stream* get() { return &stream_; }

 private:
  z_stream stream_{};
};

// Inflates the stream at [in, end) into at most `wanted` bytes; what was
// produced counts also when the stream is damaged or cut short (then up to
// the fault). The buffer starts small and doubles only while the stream
// fills it, so its size follows the output, not `wanted`.
Inflation Inflate(const uint8_t* in, const uint8_t* end, uint32_t wanted) {
  ZlibStream zlib(in, end);
  z_stream& stream = *zlib.get();
  const uint64_t first =
      std::max<uint64_t>(kFirstBodyCapacity, kFirstBodyRatio * static_cast<uint64_t>(end - in));
  uint32_t capacity = static_cast<uint32_t>(std::min<uint64_t>(wanted, first));
  Inflation result;
  result.buffer.reset(new uint8_t[capacity]);
  while (true) {
    stream.next_out = result.buffer.get() + stream.total_out;
    stream.avail_out = static_cast<uInt>(capacity - stream.total_out);
    const int status = inflate(&stream, Z_NO_FLUSH);
    // Anything but a full buffer ends it: the stream's end, a fault, or
    // input used up.
    if (status != Z_OK || stream.avail_out != 0) break;
    if (capacity == wanted) {
      result.full = true;
      break;
    }
    const auto grown = static_cast<uint32_t>(std::min<uint64_t>(wanted, uint64_t{capacity} * 2));
    InflatedBody larger(new uint8_t[grown]);
    std::copy(result.buffer.get(), result.buffer.get() + stream.total_out, larger.get());
    result.buffer = std::move(larger);
    capacity = grown;
  }
  result.produced = static_cast<uint32_t>(stream.total_out);
  result.consumed = static_cast<uint32_t>(stream.total_in);
  return result;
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
                             embed_headinf& record, DeclaredLength length) {
  if (candidate >= end || static_cast<size_t>(end - candidate) < kHeaderSize) return false;

  const auto version = static_cast<int8_t>(candidate[3]);
  if (version <= 0) return false;
  record.compressed = 0;
  record.version = version;

  const int32_t declared = ReadI32LE(candidate + 4);
  if (declared <= 0) return false;
  record.file_length = declared;
  if (length == DeclaredLength::kVouched) return true;
  if (static_cast<uint64_t>(declared) > 5ull * image_size) return false;
  // At least a fifth of the declared length must lie inside the region.
  return length == DeclaredLength::kAccountedFor ||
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
                    embed_headinf& record, MovieBytes& bytes, DeclaredLength length,
                    uint64_t* inflated_bytes, uint64_t inflate_limit) {
  bytes = MovieBytes();
  if (!AcceptsVersionAndLength(candidate, end, image_size, record, length)) return false;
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
  const uint64_t wanted = std::min<uint64_t>(static_cast<uint32_t>(declared), inflate_limit);
  if (wanted == 0) return false;
  Inflation inflation = Inflate(body, end, static_cast<uint32_t>(wanted));
  if (inflated_bytes != nullptr) *inflated_bytes += inflation.produced;
  // Cut at the limit with more to come: the body is not all there.
  if (inflation.full && wanted < static_cast<uint32_t>(declared)) return false;
  const uint8_t* produced_end = inflation.buffer.get() + inflation.produced;
  if (!ReadFrameFacts(inflation.buffer.get(), produced_end, record)) return false;
  record.stored_length = static_cast<uint32_t>(kHeaderSize) + inflation.consumed;
  bytes.start = candidate;
  bytes.body = inflation.buffer.get();
  bytes.body_length = inflation.produced;
  bytes.inflated = std::move(inflation.buffer);
  return true;
}

}  // namespace pellucid
