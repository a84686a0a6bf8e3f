#include "app/termination_cleanup.h"

#include <signal.h>

#include <initializer_list>

#include "platform/exit_signals.h"

void InstallTerminationCleanup() {
  sigset_t signals;
  sigemptyset(&signals);
  for (int signal_number : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) sigaddset(&signals, signal_number);
  pellucid::RemoveTempFilesOnSignals(signals);
}
