// Removing this process's temporary files however a command is ended from
// outside (see platform/exit_cleanup.h), and ending it cleanly when its
// output can no longer be written.
#pragma once

namespace pellucid::cli {

// Call once at the start of main, before other threads.
void InstallInterruptCleanup();

// Flushes standard output. When that fails the command cannot go on: the
// temporary files are removed and the process ends at once, quietly with
// the status of a death by SIGPIPE when the reader went away (but clean),
// with a message and status 2 on any other failure.
void FlushStandardOutput();

}  // namespace pellucid::cli
