#include "core/movie_candidate.h"

#include "core/swf_header.h"
#include "core/temp_movie.h"

namespace pellucid {

bool AppendMovieIfAccepted(const uint8_t* candidate, const uint8_t* region_end, uint32_t image_size,
                           embed_headinf located, MovieList& list) {
  InflatedBody inflated;
  if (!ParseSwfHeader(candidate, region_end, image_size, located, inflated)) return false;
  located.movie_start = candidate;
  located.signature.assign(candidate, candidate + 3);
  WriteTempMovie(located, region_end);
  located.body = nullptr;
  located.movie_start = nullptr;
  list.push_back(std::move(located));
  return true;
}

}  // namespace pellucid
