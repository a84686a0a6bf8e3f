#include "bench/scan/synthetic_projector.h"

#include <algorithm>
#include <cstring>

#include "bench/common/random.h"
#include "sample/swf_writer.h"

namespace pellucid::bench {
namespace {

constexpr size_t kFalseHits = 4000;
constexpr size_t kRealMovies = 6;

void FillRandom(std::vector<uint8_t>& bytes, Random& random) {
  for (size_t i = 0; i + 8 <= bytes.size(); i += 8) {
    const uint64_t word = random.Next();
    std::memcpy(&bytes[i], &word, sizeof word);
  }
}

bool IsSignatureAt(const std::vector<uint8_t>& bytes, size_t at, const char* lower) {
  return (bytes[at] | 0x20) == lower[0] && (bytes[at + 1] | 0x20) == lower[1] &&
         (bytes[at + 2] | 0x20) == lower[2];
}

// Random filler holds a few dozen signatures by chance, and some of them
// pass as movies tens of megabytes long; writing those would swamp the
// scan. Only the hits placed on purpose should remain.
void ScrubChanceSignatures(std::vector<uint8_t>& bytes) {
  for (size_t i = 0; i + 3 <= bytes.size(); ++i) {
    if (IsSignatureAt(bytes, i, "fws") || IsSignatureAt(bytes, i, "cws")) bytes[i] = 0;
  }
}

void PutLE32(uint8_t* out, uint32_t value) {
  for (int i = 0; i < 4; ++i) out[i] = static_cast<uint8_t>(value >> (8 * i));
}

// Mostly upper case, sometimes a lower-case letter, as the search accepts.
void PutSignature(uint8_t* out, const char* letters, Random& random) {
  for (int i = 0; i < 3; ++i) {
    const bool lower = random.Below(8) == 0;
    out[i] = static_cast<uint8_t>(letters[i] | (lower ? 0x20 : 0));
  }
}

// A header that passes the version and length tests, so the reader goes on
// to the body: for "FWS" a full frame rectangle that is empty (rejected
// after reading it), for "CWS" a zlib stream header before random bytes
// (an inflation attempt into a buffer of the declared length).
void PutPlausibleHeader(uint8_t* out, bool compressed, Random& random) {
  out[3] = static_cast<uint8_t>(1 + random.Below(12));
  PutLE32(out + 4, 1024 + random.Below(256 * 1024));
  if (compressed) {
    out[8] = 0x78, out[9] = 0x9C;
    return;
  }
  SwfMovieSpec spec;
  const auto x = static_cast<int32_t>(random.Below(20000));
  spec.frame = {x, x, 0, static_cast<int32_t>(random.Below(20000))};
  const std::vector<uint8_t> fields = EncodeFrameFields(spec);
  std::copy(fields.begin(), fields.end(), out + 8);
}

// A header the reader turns down at once: a version byte that is not
// positive, or a negative declared length. (Left random, about one such hit
// in a hundred would pass as a movie of tens of megabytes.)
void PutImplausibleHeader(uint8_t* out, Random& random) {
  if (random.Below(2) == 0) {
    out[3] = static_cast<uint8_t>(random.Below(2) == 0 ? 0 : 0x80 + random.Below(0x80));
  } else {
    PutLE32(out + 4, 0x80000000u | static_cast<uint32_t>(random.Next()));
  }
}

void PlaceFalseHits(std::vector<uint8_t>& bytes, Random& random) {
  for (size_t i = 0; i < kFalseHits; ++i) {
    uint8_t* at = bytes.data() + random.Below(bytes.size() - 64);
    const bool compressed = random.Below(2) == 0;
    PutSignature(at, compressed ? "CWS" : "FWS", random);
    if (random.Below(3) == 0) {
      PutPlausibleHeader(at, compressed, random);
    } else {
      PutImplausibleHeader(at, random);
    }
  }
}

// A movie of a few hundred rectangles: some kilobytes, like a small
// animation.
std::vector<uint8_t> RealMovie(size_t index, Random& random) {
  SwfMovieSpec spec;
  spec.signature = index % 2 == 0 ? "FWS" : "CWS";
  spec.version = static_cast<int8_t>(6 + index);
  spec.frame_count = static_cast<uint16_t>(10 + index);
  for (int i = 0; i < 300; ++i) {
    const auto x = static_cast<int32_t>(random.Below(10000));
    const auto y = static_cast<int32_t>(random.Below(7000));
    spec.shapes.push_back({{x, x + 1000, y, y + 1000},
                           static_cast<uint8_t>(random.Next()),
                           static_cast<uint8_t>(random.Next()),
                           static_cast<uint8_t>(random.Next())});
  }
  return BuildSwfMovie(spec);
}

// Spread over the image, written after the false hits so none of them
// damages a movie.
void PlaceRealMovies(std::vector<uint8_t>& bytes, Random& random) {
  for (size_t i = 0; i < kRealMovies; ++i) {
    const std::vector<uint8_t> movie = RealMovie(i, random);
    const size_t offset = bytes.size() / (kRealMovies + 1) * (i + 1);
    std::copy(movie.begin(), movie.end(), bytes.begin() + static_cast<ptrdiff_t>(offset));
  }
}

}  // namespace

SyntheticProjector BuildSyntheticProjector(size_t size, uint64_t seed) {
  SyntheticProjector projector;
  projector.bytes.resize(size);
  Random random(seed);
  FillRandom(projector.bytes, random);
  ScrubChanceSignatures(projector.bytes);
  projector.bytes[0] = 'M', projector.bytes[1] = 'Z';
  PlaceFalseHits(projector.bytes, random);
  PlaceRealMovies(projector.bytes, random);
  projector.false_hits = kFalseHits;
  projector.real_movies = kRealMovies;
  return projector;
}

}  // namespace pellucid::bench
