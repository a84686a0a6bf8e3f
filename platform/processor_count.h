// How many processors this process may run on.
#pragma once

namespace pellucid {

// The processors in this process's affinity mask (at least 1), which may be
// fewer than the machine has.
unsigned UsableProcessorCount();

}  // namespace pellucid
