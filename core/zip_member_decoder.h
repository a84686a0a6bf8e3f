// Turns a zip member's stored bytes, fed in pieces as the archive holds
// them, into the member's data: a copy for the stored method, raw deflate
// for the deflate method. At most `limit` bytes are kept, however many the
// member claims or its data would give, and every byte produced is counted
// (the caller's decompression budget) along with the CRC-32 of those kept.
#pragma once

#include <zlib.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace pellucid {

enum class ZipMethod : uint16_t { kStored = 0, kDeflate = 8 };

class ZipMemberDecoder {
 public:
  enum class Step {
    kMore,       // wants the next piece
    kEnded,      // the data are complete
    kOverLimit,  // more than `limit` bytes come out; `limit` of them were kept
    kDamaged,    // the deflate stream is faulty or stops before its end
  };

  // Empties `out`, then fills it; `out` must outlive the decoder.
  ZipMemberDecoder(ZipMethod method, uint64_t limit, std::vector<uint8_t>& out);
  ~ZipMemberDecoder();
  ZipMemberDecoder(const ZipMemberDecoder&) = delete;
  ZipMemberDecoder& operator=(const ZipMemberDecoder&) = delete;

  // The next piece of the stored bytes. Once it returns anything but kMore,
  // no more pieces are wanted.
  Step Feed(const uint8_t* piece, size_t size);
  // The stored bytes have run out: kEnded for stored data, and for deflate
  // data whose stream has ended; kDamaged when the stream is cut short.
  Step Finish() const;

  uint64_t produced() const { return produced_; }
  uint32_t crc() const { return crc_; }

 private:
  Step Keep(const uint8_t* bytes, size_t count);
  Step Inflate(const uint8_t* piece, size_t size);

  ZipMethod method_;
  uint64_t limit_;
  std::vector<uint8_t>& out_;
  uint64_t produced_ = 0;
  uint32_t crc_ = 0;
  bool stream_ended_ = false;
  z_stream stream_{};
  std::unique_ptr<uint8_t[]> scratch_;
};

}  // namespace pellucid
