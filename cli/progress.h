// The progress line on stderr while a batch runs: files done / total,
// movies found and the input read rate. Shown only on a terminal.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>

namespace pellucid::cli {

class ProgressLine {
 public:
  // Shown when `wanted` and stderr is a terminal.
  ProgressLine(bool wanted, size_t total_files);

  void Advance(size_t movies, uint64_t bytes);  // one more file done
  // Redraws the line, at most a few times a second unless `now`.
  void Draw(bool now = false);
  // Takes the line away, before other output is written.
  void Clear();

 private:
  const bool shown_;
  const size_t total_;
  size_t done_ = 0;
  size_t movies_ = 0;
  uint64_t bytes_ = 0;
  bool drawn_ = false;
  std::chrono::steady_clock::time_point start_;
  std::chrono::steady_clock::time_point last_draw_;
};

}  // namespace pellucid::cli
