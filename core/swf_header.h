// Decides whether a position in a byte buffer starts a Shockwave Flash movie
// and reads the movie's header facts.
//
// Movie header, by offset from the first signature byte:
//   0    1  first signature letter: "C"/"c" marks a zlib-compressed movie
//   1    2  two more signature letters (not examined here)
//   3    1  version, a signed byte; plausible when > 0
//   4    4  declared length L, signed 32-bit little-endian, header included
//   8  ...  the body (uncompressed) or a zlib stream that inflates to it
// The body starts with the frame rectangle (5-bit width N, then Xmin, Xmax,
// Ymin, Ymax as N-bit signed values, MSB first, padded to a byte), the frame
// rate (8.8 fixed point little-endian) and the frame count (u16 LE).
//
// This is a plausibility filter, not a validator: nothing after the frame
// count is examined.
#pragma once

#include <cstdint>
#include <memory>

#include "core/movie_record.h"

namespace pellucid {

// Owns the inflated body of a compressed candidate for as long as the scan
// needs it.
using InflatedBody = std::unique_ptr<uint8_t[]>;

// Where an accepted movie's bytes lie while the scan that found it runs:
// never part of the record, which outlives the input and the inflated body.
struct MovieBytes {
  const uint8_t* start = nullptr;  // the first signature byte, in the input
  const uint8_t* body = nullptr;   // in the input, or in `inflated`; null for LZMA
  uint32_t body_length = 0;        // compressed movies only: bytes inflated
  InflatedBody inflated;           // owns a zlib movie's inflated body
};

// How far a candidate's declared length L is taken on trust.
enum class DeclaredLength {
  // Found by its signature alone: L is at most 5 * image_size, and at least
  // a fifth of L lies inside the region.
  kPlausible,
  // The data after the header must account for all of L themselves (an LZMA
  // movie's stream decodes to exactly L - 8 bytes): L is at most
  // 5 * image_size.
  kAccountedFor,
  // Something outside the movie, the projector trailer, names its exact
  // extent: L only has to be positive. What reading it may cost is bounded
  // by the caller's inflation limit instead.
  kVouched,
};

// Reads the candidate at `candidate` inside [candidate, end). `image_size`
// serves only the length plausibility tests `length` asks for. On
// acceptance fills the record's header fields, `compression` and
// `stored_length`, and `bytes` (its `start`, `body` and, compressed only,
// `body_length` and `inflated`). On rejection `bytes` is left empty.
//
// A zlib body is inflated into a buffer that grows with what the stream
// really produces, up to L bytes, so a header that declares far more than
// its stream holds does not size the buffer. At most `inflate_limit` bytes
// are inflated: a candidate whose stream has more to give at that point,
// while L is larger, is rejected. Allocation failure of the buffer throws
// std::bad_alloc. When `inflated_bytes` is given, the bytes produced by
// inflating the candidate (accepted or not) are added to it.
bool ParseSwfHeader(const uint8_t* candidate, const uint8_t* end, uint32_t image_size,
                    embed_headinf& record, MovieBytes& bytes,
                    DeclaredLength length = DeclaredLength::kPlausible,
                    uint64_t* inflated_bytes = nullptr, uint64_t inflate_limit = UINT64_MAX);

// Steps shared by every kind of movie header: the 8 header bytes lie in
// [candidate, end), the version byte is positive as a signed byte, the
// declared length L is positive and passes the tests `length` asks for.
// Fills `version` and `file_length`, and sets `compressed` to 0.
bool AcceptsVersionAndLength(const uint8_t* candidate, const uint8_t* end, uint32_t image_size,
                             embed_headinf& record, DeclaredLength length);

// Reads rectangle, rate and count from [body, body_end) into the record;
// false when the rectangle is empty or a field would need a byte beyond
// body_end.
bool ReadFrameFacts(const uint8_t* body, const uint8_t* body_end, embed_headinf& record);

// The bytes an uncompressed movie occupies in [candidate, end): its declared
// length cut at `end`, never less than the 8 header bytes.
uint32_t UncompressedStoredLength(const uint8_t* candidate, const uint8_t* end,
                                  int32_t declared_length);

}  // namespace pellucid
