// LZMA-compressed movies (signature "ZWS", any letter case).
//
// Layout, by offset from the first signature byte:
//    0   3  "ZWS"
//    3   1  version, a signed byte; plausible when > 0
//    4   4  L: length of the whole uncompressed movie, header included
//           (32-bit little-endian)
//    8   4  C: length of the compressed data (32-bit little-endian),
//           counting neither these 12 bytes nor the 5 property bytes
//   12   5  LZMA properties: the lc/lp/pb byte, then the dictionary size
//           (32-bit little-endian)
//   17   C  raw LZMA data that decodes to the L - 8 bytes of the body, with
//           or without an end marker after them
// The movie occupies 17 + C bytes. The body starts with the frame rectangle,
// rate and count, as in the other kinds of movie.
#pragma once

#include <cstdint>

#include "core/movie_record.h"
#include "core/swf_header.h"

namespace pellucid {

constexpr uint32_t kLzmaMovieHeaderSize = 17;

// Accepts the candidate at `candidate` inside [candidate, end) when its
// version and length pass the tests every movie header gets (with
// DeclaredLength::kAccountedFor, L at most 5 * image_size: the
// fifth-of-length test is not needed because the stream below must account
// for every one of the L - 8 bytes; with kVouched, for a movie whose extent
// the projector trailer names, no bound but `decode_limit`), the body's
// L - 8 bytes are at most `decode_limit` (checked before anything is
// decoded), all 17 + C
// bytes lie inside the region, liblzma accepts the properties, the frame
// rectangle, rate and count lie inside what the first decoded bytes give,
// and the whole stream decodes without fault to exactly L - 8 bytes from
// exactly its C bytes.
//
// Only a few dozen bytes are kept; the rest of the stream is decoded into a
// small reused buffer. The dictionary starts at 1 MiB at most and grows
// only when the stream has already produced more than it holds, so memory
// follows what the stream really decodes to, not what its header claims.
//
// On acceptance fills the header fields, `compressed` (1), `compression`
// (LZMA) and `stored_length` (17 + C).
bool ParseLzmaMovie(const uint8_t* candidate, const uint8_t* end, uint32_t image_size,
                    embed_headinf& record, DeclaredLength length = DeclaredLength::kAccountedFor,
                    uint64_t decode_limit = UINT64_MAX);

}  // namespace pellucid
