// The trailer a Windows projector ends with, naming the movie it was made
// for.
//
// Layout of the file's last 8 bytes:
//   0  4  56 34 12 FA
//   4  4  N: the movie's length (32-bit little-endian)
// The movie is the N bytes right in front of the trailer.
//
// The signature scan cannot always accept that movie: a compressed movie
// standing last in the file that inflates to more than five times its
// stored size fails the fifth-of-length test, one that inflates to more than
// five times the whole file fails the length test. The trailer vouches for
// the movie's extent, so neither test applies here; the import budget
// bounds what decompressing it may cost.
#pragma once

#include <cstdint>
#include <optional>

#include "core/file_image.h"
#include "core/import_budget.h"
#include "core/movie_list.h"
#include "core/temp_movie_writer.h"

namespace pellucid {

struct TrailerExtent {
  uint32_t offset = 0;  // of the movie's first byte
  uint32_t length = 0;
};

// The extent the image's trailer names, when the image ends with one whose
// movie (at least 8 bytes) lies inside the image in front of it.
std::optional<TrailerExtent> FindProjectorTrailer(const FileImage& image);

// Appends the trailer's movie to `list` when the image ends with a trailer,
// its movie starts with "FWS", "CWS" or "ZWS" (any case), no record from
// `first_record` on already starts at its offset, and the header reader
// accepts it within the trailer's extent (every test but those of the
// declared length against the image and the region) while decompressing at
// most what `budget` has left. The bytes decompressed are charged to
// `budget`: a movie that would need more than it has left is not appended
// and leaves the budget exhausted. The record is marked as found by the
// trailer and stored with the trailer's length, and handed to `writer`,
// which appends to `list`. Returns whether a movie was appended.
bool AppendTrailerMovie(const FileImage& image, const MovieList& list, size_t first_record,
                        TempMovieWriter& writer, ImportBudget& budget);

}  // namespace pellucid
