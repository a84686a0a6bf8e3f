#include "app/workflow/termination_cleanup.h"

#include <cstdlib>

#include "platform/temp_files.h"
#include "platform/termination_signals.h"

void InstallTerminationCleanup() {
  pellucid::RemoveTempFilesOnTermination();
  // The toolkit ends the program with exit() when it loses its display (a
  // crashed X server, a dropped forwarded connection): the files go then too.
  std::atexit([] { pellucid::RemoveAllTempFilesForExit(); });
}
