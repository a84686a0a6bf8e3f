// Where extract writes each input's movies, so that no two inputs share a
// folder. Without -o, the folder beside the input named after it (as the
// desktop program proposes); with -o DIR and one input, DIR itself; with
// -o DIR and several inputs (several arguments, or -r), DIR followed by the
// input's path as given, without its extension (a leading "/", "." and ".."
// left out, control characters as "_"). A name that would be "." or ".."
// ("..exe", "...exe") has "_" for its dots, and an empty one (".exe") is
// "_", so no input's folder is the folder above it or the one it is in.
// With several inputs, a folder that an earlier input already has gets
// " (2)", " (3)"... behind its name.
#pragma once

#include <filesystem>
#include <vector>

#include "cli/input_walk.h"
#include "cli/options.h"

namespace pellucid::cli {

// One output folder per file of `inputs`, in their order.
std::vector<std::filesystem::path> OutputFolders(const Options& options, const InputSet& inputs);

}  // namespace pellucid::cli
