#include "core/zip_member_decoder.h"

#include <algorithm>
#include <new>
#include <stdexcept>

namespace pellucid {
namespace {

// Inflated bytes go through this buffer, so that what lies beyond the limit
// is counted and dropped rather than kept.
constexpr size_t kScratchSize = 64 * 1024;

}  // namespace

ZipMemberDecoder::ZipMemberDecoder(ZipMethod method, uint64_t limit, std::vector<uint8_t>& out)
    : method_(method), limit_(limit), out_(out) {
  out_.clear();
  if (method_ != ZipMethod::kDeflate) return;
  // Allocated first: the destructor does not run when the constructor throws.
  scratch_ = std::make_unique<uint8_t[]>(kScratchSize);
  // A negative window size: raw deflate, without zlib's header and trailer.
  const int result = inflateInit2(&stream_, -MAX_WBITS);
  if (result == Z_MEM_ERROR) throw std::bad_alloc();
  if (result != Z_OK) throw std::runtime_error("zlib refuses to start a raw inflate");
}

ZipMemberDecoder::~ZipMemberDecoder() {
  if (method_ == ZipMethod::kDeflate) inflateEnd(&stream_);
}

ZipMemberDecoder::Step ZipMemberDecoder::Feed(const uint8_t* piece, size_t size) {
  if (method_ == ZipMethod::kStored) return Keep(piece, size);
  return Inflate(piece, size);
}

ZipMemberDecoder::Step ZipMemberDecoder::Finish() const {
  if (method_ == ZipMethod::kStored || stream_ended_) return Step::kEnded;
  return Step::kDamaged;
}

ZipMemberDecoder::Step ZipMemberDecoder::Keep(const uint8_t* bytes, size_t count) {
  produced_ += count;
  const uint64_t room = limit_ - out_.size();
  const size_t kept = static_cast<size_t>(std::min<uint64_t>(count, room));
  out_.insert(out_.end(), bytes, bytes + kept);
  crc_ = static_cast<uint32_t>(crc32(crc_, bytes, static_cast<uInt>(kept)));
  return kept < count ? Step::kOverLimit : Step::kMore;
}

// Pieces and the scratch buffer stay far below zlib's 4 GiB counters.
ZipMemberDecoder::Step ZipMemberDecoder::Inflate(const uint8_t* piece, size_t size) {
  stream_.next_in = const_cast<Bytef*>(piece);
  stream_.avail_in = static_cast<uInt>(size);
  for (;;) {
    stream_.next_out = scratch_.get();
    stream_.avail_out = kScratchSize;
    const int result = inflate(&stream_, Z_NO_FLUSH);
    const size_t made = kScratchSize - stream_.avail_out;
    if (made > 0 && Keep(scratch_.get(), made) == Step::kOverLimit) return Step::kOverLimit;
    switch (result) {
      case Z_STREAM_END:
        stream_ended_ = true;
        return Step::kEnded;
      case Z_OK:
        // A full buffer may leave output pending; otherwise the piece is used up.
        if (stream_.avail_out == 0) continue;
        return Step::kMore;
      case Z_BUF_ERROR:  // no progress possible without more input
        return Step::kMore;
      case Z_MEM_ERROR:
        throw std::bad_alloc();
      default:  // Z_DATA_ERROR, or Z_NEED_DICT, which raw deflate cannot ask
        return Step::kDamaged;
    }
  }
}

}  // namespace pellucid
