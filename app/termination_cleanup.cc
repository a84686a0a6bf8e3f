#include "app/termination_cleanup.h"

#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <thread>

#include "platform/temp_files.h"

void InstallTerminationCleanup() {
  // Blocked in every thread (those started later inherit the mask) and taken
  // by one waiting thread, which can do what a signal handler may not: take
  // the temporary-file register's lock and delete the files.
  sigset_t signals;
  sigemptyset(&signals);
  for (int signal_number : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) sigaddset(&signals, signal_number);
  pthread_sigmask(SIG_BLOCK, &signals, nullptr);
  std::thread([signals] {
    int received = 0;
    if (sigwait(&signals, &received) != 0) return;
    pellucid::RemoveAllTempFilesForExit();
    _exit(128 + received);
  }).detach();
}
