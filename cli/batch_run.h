// The part that list and extract share: expanding the inputs, working on
// them in parallel, the progress line, the final count and the exit status.
#pragma once

#include <functional>

#include "cli/batch.h"
#include "cli/exit_status.h"
#include "cli/input_scan.h"
#include "cli/input_walk.h"
#include "cli/options.h"

namespace pellucid::cli {

// Turns one scanned input (number `index` of the set) into its report (the
// scan's error and warnings are already in it).
using ScanReporter = std::function<void(size_t index, const InputFile& file, ScannedInput& input,
                                        InputReport& report)>;
// Prints a report on the calling thread, in input order.
using ReportPrinter = std::function<void(size_t index, const InputReport& report)>;

// The inputs of the command line, folders walked with -r: all of them,
// whatever share this run takes, so that what depends on the whole batch
// (extract's output folders) is the same in every share.
InputSet ExpandOptionInputs(const Options& options);

// Scans the inputs of `set` in this run's share (--shard; all without it)
// with `reporter` on the worker threads and hands the reports to `printer`;
// both are given the input's number in `set`. Returns the exit status.
int RunInputs(const Options& options, const InputSet& set, const ScanReporter& reporter,
              const ReportPrinter& printer);

// The number of inputs worked on at once: -j, or one per core.
unsigned JobCount(const Options& options);

}  // namespace pellucid::cli
