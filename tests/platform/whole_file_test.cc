// The one whole-file reader: what it takes, what it refuses, and what it
// does with a file that changes while it is read.
#include "platform/whole_file.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "tests/testing/scoped_temp_dir.h"

namespace pellucid {
namespace {

void Write(const std::filesystem::path& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

std::string Text(const WholeFile& file) {
  return std::string(file.begin(), file.end());
}

WholeFileOptions Limit(uint64_t size_limit) {
  WholeFileOptions options;
  options.size_limit = size_limit;
  return options;
}

TEST(WholeFileTest, TakesRegularFilesUpToTheLimitAndRefusesTheRest) {
  testing::ScopedTempDir dir;
  // 0x1A ends a file read in text mode on Windows; CR LF must stay as it is.
  const std::string binary("Rar!\x1A\x07\x00\r\n\xFF", 10);
  Write(dir.path() / "binary", binary);
  Write(dir.path() / "empty", "");
  Write(dir.path() / "at-limit", std::string(16, 'a'));
  Write(dir.path() / "over-limit", std::string(17, 'a'));
  std::filesystem::create_directory(dir.path() / "folder");

  const struct {
    const char* name;
    std::string text;
    bool opened;
    bool refused;
    FileErrorCause cause;
  } cases[] = {
      {"binary", binary, true, false, FileErrorCause::kNone},
      {"empty", "", true, false, FileErrorCause::kNone},
      {"at-limit", std::string(16, 'a'), true, false, FileErrorCause::kNone},
      {"over-limit", "", true, false, FileErrorCause::kTooLarge},
      {"missing", "", false, false, FileErrorCause::kFileNotFound},
  };
  for (const auto& c : cases) {
    const WholeFile file = ReadWholeFile(dir.path() / c.name, Limit(16));
    EXPECT_EQ(Text(file), c.text) << c.name;
    EXPECT_EQ(file.opened, c.opened) << c.name;
    EXPECT_EQ(file.refused, c.refused) << c.name;
    EXPECT_EQ(file.error.cause, c.cause) << c.name;
    if (file.error) {
      EXPECT_EQ(file.error.path, dir.path() / c.name);
    }
    if (file.size == 0) {
      EXPECT_EQ(file.bytes, nullptr) << c.name;
    }
  }
  // A folder is never read: refused once opened, or not opened at all
  // (Windows will not open a folder as a file).
  const WholeFile folder = ReadWholeFile(dir.path() / "folder", Limit(16));
  EXPECT_TRUE(folder.refused || !folder.opened);
  EXPECT_EQ(folder.size, 0u);
}

TEST(WholeFileTest, ReadsAFileAsLongAsItWasWhenOpened) {
  testing::ScopedTempDir dir;
  const auto path = dir.path() / "changing";
  // Larger than one progress chunk, so that the file changes between reads.
  const std::string original(9 << 20, 'o');
  for (const bool grow : {true, false}) {
    Write(path, original);
    WholeFileOptions options = Limit(64 << 20);
    int calls = 0;
    options.progress = [&](uint64_t done, uint64_t total) {
      EXPECT_EQ(total, original.size());
      EXPECT_LE(done, total);
      if (calls++ == 0) {
        if (grow) {
          std::ofstream(path, std::ios::binary | std::ios::app) << std::string(1 << 20, 'g');
        } else {
          std::filesystem::resize_file(path, 100);
        }
      }
      return true;
    };
    const WholeFile file = ReadWholeFile(path, options);
    EXPECT_FALSE(file.error) << grow;
    // Grown: the bytes there when it was opened. Shrunk: what is left.
    EXPECT_EQ(Text(file), grow ? original : original.substr(0, 8 << 20)) << grow;
  }
}

TEST(WholeFileTest, ProgressCanStopTheRead) {
  testing::ScopedTempDir dir;
  Write(dir.path() / "big", std::string(9 << 20, 'b'));
  WholeFileOptions options = Limit(64 << 20);
  options.progress = [](uint64_t, uint64_t) { return false; };
  const WholeFile file = ReadWholeFile(dir.path() / "big", options);
  EXPECT_TRUE(file.stopped);
  EXPECT_EQ(file.size, uint64_t{8} << 20);
}

}  // namespace
}  // namespace pellucid
