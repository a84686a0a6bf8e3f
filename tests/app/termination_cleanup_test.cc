/*
 * Checks that a process ended by SIGINT, SIGTERM or SIGHUP removes its temporary files and exits
 * with 128 plus the signal number, 143 for SIGTERM. A forked child signals itself; the parent
 * waits, then inspects the directory.
 */
#include "app/termination_cleanup.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/temp_files.h"
#include "tests/testing/scoped_temp_dir.h"

namespace pellucid {
namespace {

TEST(TerminationCleanupTest, EndingSignalsRemoveTheTemporaryFiles) {
  for (const int signal_number : {SIGINT, SIGTERM, SIGHUP}) {
    testing::ScopedTempDir temp;
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      InstallTerminationCleanup();
      CreateTempFile("~tmp", "swf");
      CreateTempFile("~", "rar");
      ::kill(::getpid(), signal_number);
      // Keeps the child from running on into the parent's checks.
      for (;;) ::pause();
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << signal_number;
    EXPECT_EQ(WEXITSTATUS(status), 128 + signal_number);
    EXPECT_TRUE(temp.Entries().empty()) << signal_number;
  }
}

}  // namespace
}  // namespace pellucid
