// The step both scans share: read a candidate's header and, when it is a
// movie, write its temporary file and append its record.
#pragma once

#include <cstdint>

#include "core/movie_record.h"

namespace pellucid {

// `located` carries where the candidate was found (`movie_offset`, and
// `member_name` for an archive member); the header facts, signature and
// temporary file are filled in here. The record is appended with its
// working pointers cleared, since the region and the inflated body do not
// outlive the scan. Returns whether a movie was appended.
bool AppendMovieIfAccepted(const uint8_t* candidate, const uint8_t* region_end, uint32_t image_size,
                           embed_headinf located, MovieList& list);

}  // namespace pellucid
