#include "core/lzma_movie.h"

#include <lzma.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <new>

#include "core/swf_header.h"

namespace pellucid {
namespace {

constexpr size_t kPropertiesOffset = 12;
constexpr size_t kPropertiesSize = 5;
// Rectangle (at most 5 + 4 * 31 bits, 17 bytes), rate and count fit in 21.
constexpr size_t kFactsBytes = 32;
constexpr uint32_t kSmallestDictionary = 4096;  // liblzma's minimum
constexpr uint32_t kFirstDictionary = 1u << 20;
constexpr size_t kScratchSize = 64 * 1024;

uint32_t ReadU32LE(const uint8_t* p) {
  return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

struct FreeOptions {
  void operator()(void* options) const { std::free(options); }
};

// The decoder options the 5 property bytes give; null when liblzma rejects
// them (lc/lp/pb byte out of range, lc + lp above 4).
std::unique_ptr<lzma_options_lzma, FreeOptions> DecodeProperties(const uint8_t* properties) {
  lzma_filter filter{LZMA_FILTER_LZMA1, nullptr};
  const lzma_ret result = lzma_properties_decode(&filter, nullptr, properties, kPropertiesSize);
  if (result == LZMA_MEM_ERROR) throw std::bad_alloc();
  std::unique_ptr<lzma_options_lzma, FreeOptions> options(
      static_cast<lzma_options_lzma*>(filter.options));
  if (result != LZMA_OK) return nullptr;
  return options;
}

// One raw decoder over the stream, told the body's exact size so that it
// stops there and accepts an end marker right after it, or none.
class BodyDecoder {
 public:
  BodyDecoder(lzma_options_lzma options, uint32_t dictionary, uint64_t body_size,
              const uint8_t* data, size_t size) {
    options.dict_size = dictionary;
    options.ext_flags = LZMA_LZMA1EXT_ALLOW_EOPM;
    options.ext_size_low = static_cast<uint32_t>(body_size);
    options.ext_size_high = static_cast<uint32_t>(body_size >> 32);
    const lzma_filter filters[] = {{LZMA_FILTER_LZMA1EXT, &options}, {LZMA_VLI_UNKNOWN, nullptr}};
    const lzma_ret result = lzma_raw_decoder(&stream_, filters);
    if (result == LZMA_MEM_ERROR) throw std::bad_alloc();
    ready_ = result == LZMA_OK;
    stream_.next_in = data;
    stream_.avail_in = size;
  }
  ~BodyDecoder() { lzma_end(&stream_); }
  BodyDecoder(const BodyDecoder&) = delete;
  BodyDecoder& operator=(const BodyDecoder&) = delete;

  // Decodes into [out, out + size) until it is full, the stream ends, the
  // input runs out or the data is faulty. Returns whether the stream ended
  // (sets `failed` on a fault).
  bool DecodeInto(uint8_t* out, size_t size) {
    stream_.next_out = out;
    stream_.avail_out = size;
    while (ready_ && !failed_ && stream_.avail_out > 0) {
      const uint64_t before = stream_.total_in + stream_.total_out;
      const lzma_ret result = lzma_code(&stream_, LZMA_RUN);
      if (result == LZMA_STREAM_END) return true;
      if (result == LZMA_MEM_ERROR) throw std::bad_alloc();
      if (result != LZMA_OK) failed_ = true;
      if (stream_.total_in + stream_.total_out == before) break;  // input used up
    }
    return false;
  }

  bool failed() const { return !ready_ || failed_; }
  uint64_t produced() const { return stream_.total_out; }
  uint64_t consumed() const { return stream_.total_in; }
  size_t produced_now(size_t size) const { return size - stream_.avail_out; }

 private:
  lzma_stream stream_ = LZMA_STREAM_INIT;
  bool ready_ = false;
  bool failed_ = false;
};

bool ReadFactsFromStart(const lzma_options_lzma& options, uint64_t body_size, const uint8_t* data,
                        size_t size, embed_headinf& record) {
  // A match can reach no farther back than the bytes decoded so far, so the
  // smallest dictionary decodes these first bytes exactly.
  BodyDecoder decoder(options, kSmallestDictionary, body_size, data, size);
  uint8_t start[kFactsBytes];
  const size_t wanted = static_cast<size_t>(std::min<uint64_t>(kFactsBytes, body_size));
  decoder.DecodeInto(start, wanted);
  if (decoder.failed()) return false;
  return ReadFrameFacts(start, start + decoder.produced_now(wanted), record);
}

enum class StreamCheck { kSound, kFaulty, kNeedsLargerDictionary };

StreamCheck CheckWholeStream(const lzma_options_lzma& options, uint32_t dictionary,
                             uint64_t body_size, const uint8_t* data, size_t size,
                             uint8_t* scratch) {
  BodyDecoder decoder(options, dictionary, body_size, data, size);
  bool ended = false;
  while (!ended && !decoder.failed()) {
    ended = decoder.DecodeInto(scratch, kScratchSize);
    if (!ended && decoder.produced_now(kScratchSize) < kScratchSize) break;  // input used up
  }
  // Sound: exactly the body, from exactly the compressed data.
  if (ended) {
    return decoder.produced() == body_size && decoder.consumed() == size ? StreamCheck::kSound
                                                                         : StreamCheck::kFaulty;
  }
  // A dictionary smaller than the stream's own fails only at a match that
  // reaches farther back than it holds, which takes more output than that.
  if (decoder.failed() && decoder.produced() > dictionary) {
    return StreamCheck::kNeedsLargerDictionary;
  }
  return StreamCheck::kFaulty;
}

bool StreamDecodesToBody(const lzma_options_lzma& options, uint64_t body_size, const uint8_t* data,
                         size_t size) {
  const uint64_t needed =
      std::max<uint64_t>(kSmallestDictionary, std::min<uint64_t>(options.dict_size, body_size));
  auto dictionary = static_cast<uint32_t>(std::min<uint64_t>(needed, kFirstDictionary));
  std::unique_ptr<uint8_t[]> scratch(new uint8_t[kScratchSize]);
  while (true) {
    const StreamCheck check =
        CheckWholeStream(options, dictionary, body_size, data, size, scratch.get());
    if (check != StreamCheck::kNeedsLargerDictionary || dictionary >= needed) {
      return check == StreamCheck::kSound;
    }
    dictionary = static_cast<uint32_t>(std::min<uint64_t>(needed, uint64_t{dictionary} * 4));
  }
}

}  // namespace

bool ParseLzmaMovie(const uint8_t* candidate, const uint8_t* end, uint32_t image_size,
                    embed_headinf& record, DeclaredLength length, uint64_t decode_limit) {
  if (candidate >= end || static_cast<size_t>(end - candidate) < kLzmaMovieHeaderSize) {
    return false;
  }
  if (!AcceptsVersionAndLength(candidate, end, image_size, record, length)) return false;
  if (record.file_length <= 8) return false;
  const uint64_t body_size = static_cast<uint64_t>(record.file_length) - 8;
  if (body_size > decode_limit) return false;
  const uint32_t compressed_size = ReadU32LE(candidate + 8);
  const uint64_t stored = uint64_t{kLzmaMovieHeaderSize} + compressed_size;
  if (stored > static_cast<uint64_t>(end - candidate)) return false;  // cut short

  const auto options = DecodeProperties(candidate + kPropertiesOffset);
  if (!options) return false;
  const uint8_t* data = candidate + kLzmaMovieHeaderSize;
  if (!ReadFactsFromStart(*options, body_size, data, compressed_size, record)) return false;
  if (!StreamDecodesToBody(*options, body_size, data, compressed_size)) return false;

  record.compressed = 1;
  record.compression = Compression::kLzma;
  record.stored_length = static_cast<uint32_t>(stored);
  return true;
}

}  // namespace pellucid
