#include "core/movie_candidate.h"

#include "core/swf_header.h"

namespace pellucid {

bool AppendMovieIfAccepted(const uint8_t* candidate, const uint8_t* region_end, uint32_t image_size,
                           embed_headinf located, TempMovieWriter& writer) {
  InflatedBody inflated;
  if (!ParseSwfHeader(candidate, region_end, image_size, located, inflated)) return false;
  located.movie_start = candidate;
  located.signature.assign(candidate, candidate + 3);
  writer.Add(std::move(located), std::move(inflated), region_end);
  return true;
}

}  // namespace pellucid
