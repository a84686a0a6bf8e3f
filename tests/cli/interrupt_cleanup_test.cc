#include "cli/interrupt_cleanup.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/temp_files.h"
#include "tests/testing/scoped_temp_dir.h"

namespace pellucid {
namespace {

TEST(InterruptCleanupTest, InterruptRemovesTemporaryFilesAndExits) {
  testing::ScopedTempDir temp;
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    cli::InstallInterruptCleanup();
    CreateTempFile("~tmp", "swf");
    CreateTempFile("~", "rar");
    ::kill(::getpid(), SIGINT);
    for (;;) ::pause();
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 128 + SIGINT);
  EXPECT_TRUE(temp.Entries().empty());
}

}  // namespace
}  // namespace pellucid
