// A large stand-in projector for the scan benchmark: random-looking stub
// bytes, a few thousand false signature hits and a few real movies.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace pellucid::bench {

struct SyntheticProjector {
  std::vector<uint8_t> bytes;
  size_t real_movies = 0;  // movies from the writer, all findable
  size_t false_hits = 0;   // placed "FWS"/"CWS" signatures that are no movies
};

// Deterministic for a given size and seed. `size` must be at least 1 MiB.
SyntheticProjector BuildSyntheticProjector(size_t size, uint64_t seed);

}  // namespace pellucid::bench
