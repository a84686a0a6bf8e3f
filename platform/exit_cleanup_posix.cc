/*
 * Ignores the signals of failed writes and leaves the ending ones to the thread that
 * RemoveTempFilesOnSignals starts.
 */
#include <csignal>
#include <initializer_list>

#include "platform/exit_cleanup.h"
#include "platform/exit_signals.h"

namespace pellucid {

sigset_t ConsoleEndingSignals() {
  sigset_t signals;
  sigemptyset(&signals);
  for (const int number : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM, SIGVTALRM,
                           SIGPROF, SIGIO, SIGPWR, SIGSTKFLT}) {
    sigaddset(&signals, number);
  }
  // The real-time range is added by a loop because its bounds may be known only at run time.
  for (int number = SIGRTMIN; number <= SIGRTMAX; ++number) sigaddset(&signals, number);
  return signals;
}

void InstallExitCleanup() {
  std::signal(SIGPIPE, SIG_IGN);
  std::signal(SIGXFSZ, SIG_IGN);
  RemoveTempFilesOnSignals(ConsoleEndingSignals());
}

int ClosedOutputExitStatus() {
  return 128 + SIGPIPE;
}

}  // namespace pellucid
