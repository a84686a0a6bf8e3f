#include "app/workflow/termination_cleanup.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <functional>

#include "platform/temp_files.h"
#include "tests/testing/scoped_temp_dir.h"

namespace pellucid {
namespace {

// Runs `ending` in a child process, which it ends, and gives how the child
// ended in `status`.
void RunInChild(const std::function<void()>& ending, int& status) {
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ending();
    std::_Exit(99);  // not reached: `ending` ends the process
  }
  ASSERT_EQ(::waitpid(child, &status, 0), child);
}

TEST(TerminationCleanupTest, EndingSignalsRemoveTheTemporaryFiles) {
  for (const int signal_number : {SIGINT, SIGTERM, SIGHUP}) {
    testing::ScopedTempDir temp;
    int status = 0;
    ASSERT_NO_FATAL_FAILURE(RunInChild(
        [signal_number] {
          InstallTerminationCleanup();
          CreateTempFile("~tmp", "swf");
          CreateTempFile("~", "rar");
          ::kill(::getpid(), signal_number);
          for (;;) ::pause();
        },
        status));
    ASSERT_TRUE(WIFEXITED(status)) << signal_number;
    EXPECT_EQ(WEXITSTATUS(status), 128 + signal_number);
    EXPECT_TRUE(temp.Entries().empty()) << signal_number;
  }
}

// The toolkit answers a lost display (the X server gone, a dropped
// forwarded connection) with exit(1) from its event loop, on whatever the
// program was doing: the files go then as well.
TEST(TerminationCleanupTest, ExitOnALostDisplayRemovesTheTemporaryFiles) {
  testing::ScopedTempDir temp;
  int status = 0;
  ASSERT_NO_FATAL_FAILURE(RunInChild(
      [] {
        InstallTerminationCleanup();
        // The first temporary file comes long after the start, as in the
        // program: whatever it sets up then must still be there at the exit.
        CreateTempFile("~tmp", "swf");
        CreateTempFile("~tmp", "swf");
        std::exit(1);
      },
      status));
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 1);
  EXPECT_TRUE(temp.Entries().empty());
}

}  // namespace
}  // namespace pellucid
