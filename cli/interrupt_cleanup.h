// Removes this process's temporary files whenever a signal would end it.
// Call once at the start of main, before other threads.
//
// Every asynchronous signal whose default action ends the process is taken
// by one waiting thread, which removes the temporary files and exits with
// 128 + the signal number. SIGPIPE is ignored instead: a closed output then
// shows as EPIPE on the write, which the commands treat as a quiet end.
// SIGXFSZ is ignored too, so that a write beyond the file-size limit fails
// with EFBIG and is reported with its cause like any other failed write.
#pragma once

#include <signal.h>

namespace pellucid::cli {

void InstallInterruptCleanup();

// The signals taken by the cleanup thread.
sigset_t CleanupSignals();

// Flushes standard output. When that fails the command cannot go on: the
// temporary files are removed and the process ends at once, quietly with
// 128 + SIGPIPE when the reader went away (as a death by that signal would,
// but clean), with a message and status 2 on any other failure.
void FlushStandardOutput();

}  // namespace pellucid::cli
