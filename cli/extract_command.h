#pragma once

#include "cli/options.h"

namespace pellucid::cli {

// Writes the movies of every input into its output folder; returns the exit
// status.
int RunExtract(const Options& options);

}  // namespace pellucid::cli
