// The step both scans share: read a candidate's header and, when it is a
// movie, write its temporary file and append its record.
#pragma once

#include <cstdint>

#include "core/import_budget.h"
#include "core/movie_record.h"
#include "core/temp_movie_writer.h"

namespace pellucid {

// `located` carries where the candidate was found (`movie_offset`, and
// `member_name` for an archive member); the header facts, signature and
// temporary file are filled in here. The writer appends the record and
// writes its file (perhaps still after this returns: the region must live
// until the writer's Finish). The bytes inflated are
// charged to `budget` here, the bytes written by the writer. Returns whether
// a movie was appended.
bool AppendMovieIfAccepted(const uint8_t* candidate, const uint8_t* region_end, uint32_t image_size,
                           embed_headinf located, TempMovieWriter& writer, ImportBudget& budget);

// The tail of the step for a record whose header the caller has accepted
// (header facts, `compression` and `stored_length` filled; `bytes` as the
// header reader left them, or only `start` for an LZMA movie): when the
// writer keeps exact copies and the temporary file will not hold the stored bytes exactly, writes
// an exact copy at once; then hands the record to the writer as AppendMovieIfAccepted does.
// `region_end` is the end of the bytes the movie was read from.
void AppendAcceptedMovie(const uint8_t* region_end, embed_headinf record, MovieBytes bytes,
                         TempMovieWriter& writer);

}  // namespace pellucid
