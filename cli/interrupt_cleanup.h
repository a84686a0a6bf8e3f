// Removes this process's temporary files when it is interrupted (Ctrl-C,
// SIGTERM, SIGHUP). Call once at the start of main, before other threads.
#pragma once

namespace pellucid::cli {

void InstallInterruptCleanup();

}  // namespace pellucid::cli
