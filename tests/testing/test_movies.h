// Test helper: movies the scans treat specially.
#pragma once

#include <cstdint>
#include <vector>

#include "sample/swf_writer.h"

namespace pellucid::testing {

// A zlib-compressed movie that inflates to far more than five times its
// stored size: the signature scan's length rules refuse it, so only a
// record of its extent (a trailer, an appended header, a bundle's file)
// finds it.
inline std::vector<uint8_t> HighlyCompressedMovie() {
  SwfMovieSpec spec;
  spec.signature = "CWS";
  spec.tags.assign(20000, 0);
  return BuildSwfMovie(spec);
}

}  // namespace pellucid::testing
