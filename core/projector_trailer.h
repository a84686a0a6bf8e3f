// The trailer a Windows projector ends with, naming the movie it was made
// for.
//
// Layout of the file's last 8 bytes:
//   0  4  56 34 12 FA
//   4  4  N: the movie's length (32-bit little-endian)
// The movie is the N bytes right in front of the trailer. The trailer
// vouches for that extent (see core/vouched_movie.h).
#pragma once

#include <cstdint>
#include <optional>

#include "core/file_image.h"
#include "core/import_budget.h"
#include "core/movie_list.h"
#include "core/temp_movie_writer.h"
#include "core/vouched_movie.h"

namespace pellucid {

// The extent the image's trailer names, when the image ends with one whose
// movie (at least 8 bytes) lies inside the image in front of it.
std::optional<MovieExtent> FindProjectorTrailer(const FileImage& image);

// Appends the trailer's movie to `list` when the image ends with a trailer,
// no record from `first_record` on already starts at its offset, and
// AppendVouchedMovie accepts it (marked as found by the Windows trailer).
// Returns whether a movie was appended.
bool AppendTrailerMovie(const FileImage& image, const MovieList& list, size_t first_record,
                        TempMovieWriter& writer, ImportBudget& budget);

}  // namespace pellucid
