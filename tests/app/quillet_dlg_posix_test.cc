// The workflow's cases that need POSIX: names that are bytes, and FIFOs.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "core/output_folder.h"
#include "tests/app/quillet_dlg_fixture.h"

namespace pellucid {
namespace {

// The proposed folder keeps the projector's name byte for byte, whatever
// its encoding; control characters, which no folder path may hold, become
// "_" as in the command line.
TEST_F(QuilletDlgTest, ProposedFolderKeepsTheNamesBytesAndIsAlwaysAccepted) {
  const struct {
    std::string file, folder, label;
  } cases[] = {
      {"d\xe9mo.exe", "d\xe9mo", "d\xe9mo[0].swf"},
      {"ctl\x01na\tme.exe", "ctl_na_me", "ctl\x01na\tme[0].swf"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.folder);
    Import(WriteProjector(c.file, {Movie("FWS")}));
    const auto proposed = PathFromEditableText(OutputFolder());
    EXPECT_EQ(proposed, inputs_.path() / c.folder);
    EXPECT_TRUE(IsValidFolderPath(proposed));
    boxes_.shown.clear();
    boxes_.answer = MessageAnswer::kYes;
    dlg_.OnExtract();
    EXPECT_EQ(boxes_.shown.back().text, Text(kIdsExtracted));
    EXPECT_TRUE(std::filesystem::exists(inputs_.path() / c.folder / c.label));
  }
  // Nothing was made under a name that lost its bytes.
  EXPECT_FALSE(std::filesystem::exists(inputs_.path() / "d\xef\xbf\xbdmo"));
}

// A FIFO whose writer never comes is no file to read: the import would
// wait for it.
TEST_F(QuilletDlgTest, StartUpFifoIsRefusedAsNotAFile) {
  const auto fifo = inputs_.path() / "pipe.exe";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  ExpectRefusedAsNotAFile(fifo);
}

}  // namespace
}  // namespace pellucid
