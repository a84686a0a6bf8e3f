// Side files: only plain, visible, singly linked regular files below the
// folder are opened, and what was checked is what is read.
#include "platform/side_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <string>

#include "tests/testing/scoped_temp_dir.h"

namespace pellucid {
namespace {

// Checks which relative names OpenSideFile accepts, what refusal it gives for the others, and that
// ReadSideFile works from the file opened then. The first test builds a real tree of files, links
// and a pipe and runs a table of names over it. The other two change the file between opening and
// reading, so the order of those two calls is what they test. Write closes its stream at the end
// of the statement, so the bytes are in the file before the next step looks at it.
void Write(const std::filesystem::path& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

TEST(SideFile, OnlyPlainVisibleSinglyLinkedFilesBelowTheFolder) {
  testing::ScopedTempDir dir;
  // The outside folder sits beside the game folder, so "../outside/private.txt" names a file that
  // exists and its refusal cannot come from a missing target.
  const auto folder = dir.path() / "game", outside = dir.path() / "outside";
  for (const auto& made : {folder / "sub", folder / ".hidden", outside}) {
    std::filesystem::create_directories(made);
  }
  Write(folder / "level2.swf", "FWS");
  Write(folder / "sub" / "data.xml", "<a/>");
  Write(folder / ".secret.txt", "x");
  Write(folder / ".hidden" / "in.txt", "x");
  // The only regular file over the limit of 1000 passed below.
  Write(folder / "big.flv", std::string(2000, 'v'));
  Write(outside / "private.txt", "the user's own");
  // A hard link looks like an ordinary regular file; only its link count, 2 here, gives it away.
  ASSERT_EQ(::link((outside / "private.txt").c_str(), (folder / "hard.txt").c_str()), 0);
  // This link stays inside the folder and leads to an accepted file, so its refusal shows that
  // being a link is enough, wherever it points.
  std::filesystem::create_symlink("level2.swf", folder / "alias.swf");
  std::filesystem::create_symlink(outside / "private.txt", folder / "out.txt");
  std::filesystem::create_directory_symlink(outside, folder / "linked");
  ASSERT_EQ(::mkfifo((folder / "pipe.flv").c_str(), 0600), 0);  // no writer: an open would wait

  // Several bad names, such as "sub/../level2.swf" and "sub//data.xml", would resolve to accepted
  // files, so the spelling alone must refuse them. A file used as a folder, "level2.swf/x", counts
  // as missing.
  const struct {
    const char* relative;
    SideFileRefusal refusal;
  } cases[] = {
      {"level2.swf", SideFileRefusal::kNone},
      {"sub/data.xml", SideFileRefusal::kNone},
      {"hard.txt", SideFileRefusal::kHardLinked},
      {"alias.swf", SideFileRefusal::kLink},
      {"out.txt", SideFileRefusal::kLink},
      {"linked/private.txt", SideFileRefusal::kLink},
      {".secret.txt", SideFileRefusal::kHidden},
      {".hidden/in.txt", SideFileRefusal::kHidden},
      {"pipe.flv", SideFileRefusal::kNotRegular},
      {"sub", SideFileRefusal::kNotRegular},
      {"big.flv", SideFileRefusal::kTooLarge},
      {"missing.swf", SideFileRefusal::kMissing},
      {"level2.swf/x", SideFileRefusal::kMissing},
      {"../outside/private.txt", SideFileRefusal::kBadName},
      {"sub/../level2.swf", SideFileRefusal::kBadName},
      {"./level2.swf", SideFileRefusal::kBadName},
      {"/etc/passwd", SideFileRefusal::kBadName},
      {"sub//data.xml", SideFileRefusal::kBadName},
      {"sub\\data.xml", SideFileRefusal::kBadName},
      {"", SideFileRefusal::kBadName},
  };
  for (const auto& c : cases) {
    const SideFile file = OpenSideFile(folder, c.relative, 1000);
    EXPECT_EQ(file.refusal, c.refusal) << c.relative;
    // The descriptor is valid exactly when nothing was refused.
    EXPECT_EQ(file.fd.get() >= 0, c.refusal == SideFileRefusal::kNone) << c.relative;
  }
  // The length 15 is 10 for "level2.swf", 1 for the NUL and 4 for ".txt". Without it the string
  // would end at the NUL and become the accepted name "level2.swf".
  EXPECT_EQ(OpenSideFile(folder, std::string("level2.swf\0.txt", 15), 1000).refusal,
            SideFileRefusal::kBadName);
  EXPECT_EQ(OpenSideFile({}, "level2.swf", 1000).refusal, SideFileRefusal::kMissing);
}

TEST(SideFile, ReadsTheFileThatWasCheckedEvenWhenItsNameIsSwapped) {
  testing::ScopedTempDir dir;
  Write(dir.path() / "data.txt", "checked");
  const SideFile file = OpenSideFile(dir.path(), "data.txt", 100);
  ASSERT_EQ(file.refusal, SideFileRefusal::kNone);
  // Replaced by a link out after the check: the open file is still the one read.
  std::filesystem::remove(dir.path() / "data.txt");
  std::filesystem::create_symlink("/etc/passwd", dir.path() / "data.txt");
  // Removing the name does not free a file that is still open, so its seven bytes can be read
  // through the descriptor, while opening the name again would follow the link.
  const auto bytes = ReadSideFile(file, 100);
  ASSERT_TRUE(bytes.has_value());
  EXPECT_EQ(std::string(bytes->begin(), bytes->end()), "checked");
}

TEST(SideFile, AFileThatGrowsPastTheLimitAfterTheCheckIsNotRead) {
  testing::ScopedTempDir dir;
  const auto path = dir.path() / "log.txt";
  Write(path, "short");
  const SideFile file = OpenSideFile(dir.path(), "log.txt", 10);
  ASSERT_EQ(file.refusal, SideFileRefusal::kNone);
  // The file had 5 bytes when it was opened, within the limit of 10, and now has 105. Appending
  // keeps the same file behind the descriptor, and the read must give no value, not the first 10
  // bytes.
  std::ofstream(path, std::ios::binary | std::ios::app) << std::string(100, 'x');
  EXPECT_FALSE(ReadSideFile(file, 10).has_value());
}

}  // namespace
}  // namespace pellucid
