// A movie whose extent the projector itself records: the Windows trailer and
// the header a Linux projector appends to its program both name the exact
// bytes of the movie the projector was made for.
//
// The signature scan cannot always accept that movie: a compressed movie
// standing last in the file that inflates to more than five times its
// stored size fails the fifth-of-length test, one that inflates to more than
// five times the whole file fails the length test. The projector's record
// vouches for the movie's extent, so neither test applies here; the import
// budget bounds what decompressing it may cost.
#pragma once

#include <cstdint>
#include <string>

#include "core/file_image.h"
#include "core/import_budget.h"
#include "core/movie_record.h"
#include "core/temp_movie_writer.h"

namespace pellucid {

struct MovieExtent {
  uint32_t offset = 0;  // of the movie's first byte
  uint32_t length = 0;
};

enum class VouchedMovie {
  kAppended,
  kNotAMovie,   // no signature there, or the header reader rejects it
  kOverBudget,  // reading it would need more than the budget has left
};

// Reads the movie at `extent`, which must lie inside the image: it must
// start with "FWS", "CWS" or "ZWS" (any case) and the header reader must
// accept it within the extent (every test but those of the declared length
// against the image and the region) while decompressing at most what
// `budget` has left. The bytes decompressed are charged to `budget`: a movie
// that would need more than it has left is not appended and leaves the
// budget exhausted. An accepted record is marked with `layout`, stored with
// the extent's length and handed to `writer`, which appends it.
VouchedMovie AppendVouchedMovie(const FileImage& image, MovieExtent extent, MovieLayout layout,
                                TempMovieWriter& writer, ImportBudget& budget);

// The same for a movie that is a whole file of its own (a Mac bundle's, or
// a zip member's): the `size` bytes at `data`, recorded with `member_name`
// (its name in the bundle or the archive) and marked `damaged` when they
// did not come out of their archive whole. The bytes must stay valid until
// the writer has written them.
VouchedMovie AppendWholeFileMovie(const uint8_t* data, uint32_t size, std::string member_name,
                                  bool damaged, TempMovieWriter& writer, ImportBudget& budget);

}  // namespace pellucid
