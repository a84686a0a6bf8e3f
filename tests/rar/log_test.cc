// The diagnostic log: off without PELLUCID_RAR_LOG_DIR, a banner and one
// entry per message when it names a folder, never written through a link.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <sstream>

#include "rar/rar_log.h"
#include "tests/rar/rar_test_support.h"
#include "tests/testing/environment.h"

namespace pellucid::rar_test {
namespace {

// Points the log at a temporary folder through an environment variable, runs listings and
// extractions on small archives built in memory, then searches the raw text of the log file. The
// variable and the log belong to the whole process, so the fixture restarts the log around each
// test, and a test must call LogInto before its first archive operation.
std::string ReadText(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

class RarLogTest : public ::testing::Test {
 protected:
  void SetUp() override { rar_log_restart(); }
  // The variable goes first, so the restarted log can't pick up this test's folder, which is
  // destroyed only after TearDown.
  void TearDown() override {
    testing::SetEnvironmentVariable("PELLUCID_RAR_LOG_DIR", std::nullopt);
    rar_log_restart();
  }
  void LogInto(const std::filesystem::path& folder) {
    testing::SetEnvironmentVariable("PELLUCID_RAR_LOG_DIR", folder.string());
  }
  std::filesystem::path LogPath() const { return folder_.path() / "debug_rar.txt"; }

  testing::ScopedTempDir folder_;
};

TEST_F(RarLogTest, WritesBannerAndMessagesInTheirFormat) {
  LogInto(folder_.path());
  rar_writer::ArchiveLayout layout;
  rar_writer::ArchiveBlock block;
  block.file.name = "a";
  block.file.packed = ToBytes("xy");
  block.file.unp_size = 2;
  // A wrong header checksum only causes a log message: the member is still listed and extracted
  // below.
  block.file.break_header_crc = true;
  layout.blocks = {block};
  ArchiveFile archive(rar_writer::BuildArchive(layout));
  ASSERT_EQ(archive.List().count, 1);
  ASSERT_EQ(archive.Extract("a").result, 1);
  ASSERT_EQ(archive.Extract("zz").result, 0);

  std::string log = ReadText(LogPath());
  // Searching backwards from position 0 can match only at the very start, so this is a prefix
  // test. It stops before the compile date, which varies.
  EXPECT_EQ(log.rfind("Debug log of Hollin's RARFileLib\n~^~~~~~~~~~~~~~~~~~~~~~~~~~~~~^~\n"
                      "(executable compiled on ",
                      0),
            0u);
  std::regex entry(
      R"( +\d+ ms \(line \d+ in [a-z_]+\.cc\):\n              - file header broken\n)");
  EXPECT_TRUE(std::regex_search(log, entry)) << log;
  // These are fragments, checked in no particular order; the archive's path after "from >" is left
  // out because it changes with each run.
  for (const char* line :
       {"- Couldn't read next filename from archive (I/O error).\n", "- Extracting >a< from >",
        "(password is ><)...\n", "- Extracted 2 Bytes.\n",
        "- Error - couldn't extract >zz< and allocated 0 Bytes of unused memory!\n"}) {
    EXPECT_NE(log.find(line), std::string::npos) << line;
  }
}

TEST_F(RarLogTest, LogsUnrecognisedArchivesAndOverruns) {
  LogInto(folder_.path());
  ArchiveFile not_rar(ToBytes("MZ this is a program"));
  EXPECT_EQ(not_rar.List().count, 0);
  rar_writer::Rar20Encoder encoder;
  encoder.BeginMember(false);
  encoder.BeginLzBlock();
  encoder.Literal('a');
  // One literal plus a match of 50 makes 51 bytes against a declared size of 20, so the match runs
  // 31 bytes over; exactly 20 are still delivered.
  encoder.Match(50, 1);
  EXPECT_EQ(DecodeSingle(encoder, 20).data.size(), 20u);
  std::string log = ReadText(LogPath());
  for (const char* line :
       {"- unknown archive type (only plain RAR supported (normal and solid archives), SFX and "
        "Volumes are NOT supported!)\n",
        "- Not a RAR file\n", "- Fatal! Buffer overrun during decompression!\n"}) {
    EXPECT_NE(log.find(line), std::string::npos) << line;
  }
}

TEST_F(RarLogTest, StaysOffWithoutAnExistingFolder) {
  LogInto(folder_.path() / "missing");
  ArchiveFile archive(ToBytes("not an archive"));
  EXPECT_EQ(archive.List().count, 0);
  EXPECT_FALSE(std::filesystem::exists(folder_.path() / "missing"));
  // Nor may the log fall back to the parent folder, which does exist.
  EXPECT_FALSE(std::filesystem::exists(LogPath()));
}

// Creating a symbolic link takes a privilege on Windows, which tests lack.
#ifndef _WIN32
TEST_F(RarLogTest, DoesNotWriteThroughASymbolicLink) {
  std::filesystem::path target = folder_.path() / "victim.txt";
  // The temporary stream closes at the end of this statement, so the text is on disk before the
  // log runs.
  std::ofstream(target) << "keep me";
  std::filesystem::create_symlink(target, LogPath());
  LogInto(folder_.path());
  ArchiveFile archive(ToBytes("not an archive"));
  EXPECT_EQ(archive.List().count, 0);
  EXPECT_EQ(ReadText(target), "keep me");
}
#endif

}  // namespace
}  // namespace pellucid::rar_test
