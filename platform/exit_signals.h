// Removing this process's temporary files when a signal ends it.
#pragma once

#include <signal.h>

namespace pellucid {

// Blocks `signals` in the calling thread (threads started later inherit the
// mask) and starts one thread that waits for them: on the first one it
// deletes every registered temporary file and exits with 128 + its number.
// Call once at the start of main, before any other thread exists.
void RemoveTempFilesOnSignals(const sigset_t& signals);

}  // namespace pellucid
