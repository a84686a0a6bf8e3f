// What the caller of an import decides: each program builds these from its
// own settings and hands them to the import, which keeps nothing between
// calls.
#pragma once

#include <cstdint>

#include "core/temp_movie_writer.h"

namespace pellucid {

// Archive members that claim more bytes than this are skipped: no movie
// comes near it, and a header's claim is not trusted with memory.
constexpr uint32_t kDefaultMemberLimit = 512u << 20;

struct ImportOptions {
  // Also keep each movie's bytes exactly as stored in the input, where its
  // temporary file holds other bytes (embed_headinf::exact_path).
  bool keep_exact_copies = false;
  // Threads that recompress and write compressed movies while the scan goes
  // on; 0 writes every movie on the scanning thread.
  unsigned recompression_workers = DefaultRecompressionWorkers();
  // Archive members claiming more unpacked bytes than this are skipped.
  uint32_t member_limit = kDefaultMemberLimit;
  // The cost limits (ImportBudget); 0 keeps the limit proportional to the
  // input's size.
  uint64_t written_limit = 0;
  uint64_t inflated_limit = 0;
};

}  // namespace pellucid
