// Removing this process's temporary files when a command-line program is
// ended from outside.
//
// On POSIX every asynchronous signal whose default action ends the process
// (see ConsoleEndingSignals) is taken by one waiting thread, which removes
// the registered temporary files and exits with 128 + the signal's number.
// SIGPIPE and SIGXFSZ are ignored instead, so that a write to a closed pipe
// or beyond the file-size limit fails (EPIPE, EFBIG) and is reported.
//
// On Windows the console's control events are taken: Ctrl+C, Ctrl+Break,
// the console window closed, the user logging off, the system shutting
// down. The files are removed and the process exits with 128 + 2 for
// Ctrl+C (as for SIGINT), 128 + 15 for the others (as for SIGTERM).
#pragma once

namespace pellucid {

// Call once at the start of main, before any other thread exists.
void InstallExitCleanup();

// The status of a process that ends because the reader of its output went
// away: what a death by SIGPIPE reports on POSIX.
int ClosedOutputExitStatus();

}  // namespace pellucid
