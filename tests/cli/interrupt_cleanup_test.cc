#include "cli/interrupt_cleanup.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "platform/temp_files.h"
#include "tests/testing/scoped_temp_dir.h"

namespace pellucid {
namespace {

// Runs a child that installs the clean-up, creates temporary files and
// receives `signal`; returns its wait status.
int StatusAfterSignal(int signal) {
  const pid_t child = ::fork();
  if (child == 0) {
    const rlimit no_core{0, 0};
    ::setrlimit(RLIMIT_CORE, &no_core);
    cli::InstallInterruptCleanup();
    CreateTempFile("~tmp", "swf");
    CreateTempFile("~", "rar");
    ::kill(::getpid(), signal);
    ::sleep(5);  // an ignored signal lets the child end here, files left
    ::_exit(0);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  return status;
}

TEST(InterruptCleanupTest, EverySignalThatEndsTheProcessRemovesTemporaryFiles) {
  for (const int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM, SIGVTALRM,
                           SIGPROF, SIGRTMIN}) {
    testing::ScopedTempDir temp;
    const int status = StatusAfterSignal(signal);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 128 + signal)
        << "signal " << signal << ", status " << status;
    EXPECT_TRUE(temp.Entries().empty()) << "signal " << signal;
  }
}

TEST(InterruptCleanupTest, BrokenPipeAndFileSizeSignalsAreIgnored) {
  // The write that raised them fails instead (EPIPE, EFBIG) and is handled
  // where it happened.
  for (const int signal : {SIGPIPE, SIGXFSZ}) {
    const pid_t child = ::fork();
    if (child == 0) {
      cli::InstallInterruptCleanup();
      ::kill(::getpid(), signal);
      ::_exit(7);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 7) << "signal " << signal;
  }
}

}  // namespace
}  // namespace pellucid
