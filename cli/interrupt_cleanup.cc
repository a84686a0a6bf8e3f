#include "cli/interrupt_cleanup.h"

#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <thread>

#include "platform/temp_files.h"

namespace pellucid::cli {
namespace {

sigset_t TerminationSignals() {
  sigset_t signals;
  sigemptyset(&signals);
  sigaddset(&signals, SIGINT);
  sigaddset(&signals, SIGTERM);
  sigaddset(&signals, SIGHUP);
  return signals;
}

}  // namespace

void InstallInterruptCleanup() {
  // The signals are blocked in every thread and taken by one waiting thread,
  // which can then do what a signal handler may not: take the temporary-file
  // register's lock and delete the files.
  const sigset_t signals = TerminationSignals();
  pthread_sigmask(SIG_BLOCK, &signals, nullptr);
  std::thread([signals] {
    int received = 0;
    if (sigwait(&signals, &received) != 0) return;
    RemoveAllTempFilesForExit();
    _exit(128 + received);
  }).detach();
}

}  // namespace pellucid::cli
