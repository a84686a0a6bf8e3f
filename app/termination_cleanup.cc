#include "app/termination_cleanup.h"

#include <signal.h>

#include <cstdlib>

#include <initializer_list>

#include "platform/exit_signals.h"
#include "platform/temp_files.h"

void InstallTerminationCleanup() {
  sigset_t signals;
  sigemptyset(&signals);
  for (int signal_number : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) sigaddset(&signals, signal_number);
  pellucid::RemoveTempFilesOnSignals(signals);
  // The toolkit ends the program with exit() when it loses its display (a
  // crashed X server, a dropped forwarded connection): the files go then too.
  std::atexit([] { pellucid::RemoveAllTempFilesForExit(); });
}
