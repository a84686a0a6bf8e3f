// Removing this process's temporary files when a POSIX signal ends it. The
// POSIX half of exit clean-up; the desktop program's Linux front end uses
// it directly.
#pragma once

#include <signal.h>

namespace pellucid {

// Blocks `signals` in the calling thread (threads started later inherit the
// mask) and starts one thread that waits for them: on the first one it
// deletes every registered temporary file and exits with 128 + its number.
// Call once at the start of main, before any other thread exists.
void RemoveTempFilesOnSignals(const sigset_t& signals);

// Terminal and session signals, timers, user signals, and the rest whose
// default action is to end the process. Signals raised by a fault in this
// process (SIGSEGV, SIGBUS, ...) go to the faulting thread and cannot be
// waited for.
sigset_t ConsoleEndingSignals();

}  // namespace pellucid
