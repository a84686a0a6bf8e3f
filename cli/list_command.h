#pragma once

#include "cli/options.h"

namespace pellucid::cli {

// Prints the movies of every input; returns the exit status.
int RunList(const Options& options);

}  // namespace pellucid::cli
