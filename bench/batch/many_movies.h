// Projectors for the batch benchmark, made with the movie writer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace pellucid::bench {

struct PlacedMovie {
  size_t offset = 0;
  size_t size = 0;
  bool compressed = false;
};

struct ManyMovies {
  std::vector<uint8_t> bytes;
  std::vector<PlacedMovie> movies;
};

// A stub, then `count` movies of which about `compressed_share` (0..1) are
// compressed, each with a body of about `body_size` bytes of text-like
// content (it compresses roughly 3:1, as real movies do), in random order.
ManyMovies BuildManyMovies(size_t count, double compressed_share, size_t body_size, uint64_t seed);

}  // namespace pellucid::bench
