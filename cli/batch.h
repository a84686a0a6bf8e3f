// Working on many inputs at once while the output keeps their order.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "cli/progress.h"

namespace pellucid::cli {

// What one input gave, to be printed when its turn comes.
struct InputReport {
  std::string out;                    // for stdout
  std::string manifest;               // extract: the manifest lines of its movies
  std::vector<std::string> messages;  // for stderr, one line each, without the program's name
  bool failed = false;                // an error: exit status 2
  size_t movies = 0;
  // extract: movies written, found already there with the same bytes, and
  // not written (a different file in the way, or an error)
  size_t written = 0, already_there = 0, not_written = 0;
  uint64_t bytes = 0;  // the input's size, for the read rate
};

using InputWork = std::function<InputReport(size_t index)>;
using ReportSink = std::function<void(size_t index, InputReport& report)>;

// Runs `work` for inputs 0 .. count-1 on `jobs` threads (the calling
// thread alone when jobs is 1) and hands each report to `sink` on the
// calling thread, in input order, as soon as it and all before it are done.
// Work runs at most a few inputs ahead of the output, so finished inputs
// (and their temporary files) do not pile up behind a slow one. `progress`
// is advanced and redrawn, and cleared around each call of `sink`.
void RunBatch(size_t count, unsigned jobs, const InputWork& work, const ReportSink& sink,
              ProgressLine& progress);

}  // namespace pellucid::cli
