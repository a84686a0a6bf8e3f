// What the caller of an import decides: each program builds these from its
// own settings and hands them to the import, which keeps nothing between
// calls.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>

#include "core/temp_movie_writer.h"

namespace pellucid {

// Archive members that claim more bytes than this are skipped: no movie
// comes near it, and a header's claim is not trusted with memory.
constexpr uint32_t kDefaultMemberLimit = 512u << 20;

// How far an import has come: first the input is read, then scanned.
struct ImportProgress {
  enum class Stage { kReading, kScanning };
  Stage stage = Stage::kReading;
  uint64_t done = 0;   // bytes of the input read, or scanned, so far
  uint64_t total = 0;  // the input's size
  size_t movies = 0;   // movies found so far
};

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
  // Looked at between read chunks, candidates and archive members: once it
  // is set the import stops there, keeping what it found, and its result
  // says it was cancelled. May be set from any thread.
  const std::atomic<bool>* cancel = nullptr;
  // Told how far the import has come, on the importing thread, at each of
  // those steps.
  std::function<void(const ImportProgress&)> progress;

  bool Cancelled() const { return cancel != nullptr && cancel->load(std::memory_order_relaxed); }
  void Report(ImportProgress::Stage stage, uint64_t done, uint64_t total, size_t movies) const {
    if (progress) progress(ImportProgress{stage, done, total, movies});
  }
};

}  // namespace pellucid
