/*
 * Builds the set of four termination signals and passes it to RemoveTempFilesOnSignals.
 */
#include <signal.h>

#include <initializer_list>

#include "platform/exit_signals.h"
#include "platform/termination_signals.h"

namespace pellucid {

void RemoveTempFilesOnTermination() {
  sigset_t signals;
  // sigaddset needs an initialised set.
  sigemptyset(&signals);
  for (int signal_number : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) sigaddset(&signals, signal_number);
  RemoveTempFilesOnSignals(signals);
}

}  // namespace pellucid
