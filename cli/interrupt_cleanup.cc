#include "cli/interrupt_cleanup.h"

#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <iostream>

#include "platform/exit_signals.h"
#include "platform/temp_files.h"

namespace pellucid::cli {

sigset_t CleanupSignals() {
  sigset_t signals;
  sigemptyset(&signals);
  // Terminal and session signals, timers, user signals, and the rest whose
  // default action is to end the process. Signals raised by a fault in this
  // process (SIGSEGV, SIGBUS, ...) go to the faulting thread and cannot be
  // waited for.
  for (const int number : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM, SIGVTALRM,
                           SIGPROF, SIGIO, SIGPWR, SIGSTKFLT}) {
    sigaddset(&signals, number);
  }
  for (int number = SIGRTMIN; number <= SIGRTMAX; ++number) sigaddset(&signals, number);
  return signals;
}

void InstallInterruptCleanup() {
  std::signal(SIGPIPE, SIG_IGN);
  std::signal(SIGXFSZ, SIG_IGN);
  RemoveTempFilesOnSignals(CleanupSignals());
}

void FlushStandardOutput() {
  if (std::cout.flush()) return;
  const int error = errno;  // of the write that failed
  RemoveAllTempFilesForExit();
  if (error != EPIPE) {
    std::cerr << "pellucid-cli: cannot write the output: " << std::strerror(error) << std::endl;
    _exit(2);
  }
  _exit(128 + SIGPIPE);
}

}  // namespace pellucid::cli
