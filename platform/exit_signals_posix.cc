#include "platform/exit_signals.h"

#include <pthread.h>
#include <unistd.h>

#include <thread>

#include "platform/temp_files.h"

namespace pellucid {

void RemoveTempFilesOnSignals(const sigset_t& signals) {
  // A waiting thread can do what a signal handler may not: take the
  // temporary-file register's lock and delete the files.
  pthread_sigmask(SIG_BLOCK, &signals, nullptr);
  std::thread([signals] {
    int received = 0;
    if (sigwait(&signals, &received) != 0) return;
    RemoveAllTempFilesForExit();
    _exit(128 + received);
  }).detach();
}

}  // namespace pellucid
