#include "platform/program_data.h"

#include <gtest/gtest.h>

#include "tests/testing/scoped_temp_dir.h"

namespace pellucid {
namespace {

// A program in "<tmp>/prefix/bin/" whose data folder "Languages" lies beside
// it, in "<tmp>/prefix/share/pellucid/", in both or in neither.
TEST(FindDataRootTest, LooksBesideTheProgramThenInShare) {
  struct Case {
    const char* what;
    bool beside;
    bool in_share;
    const char* expected;  // relative to "<tmp>/prefix/"
  };
  const Case cases[] = {
      {"beside the program", true, false, "bin/"},
      {"in ../share/pellucid", false, true, "share/pellucid/"},
      {"in both: beside wins", true, true, "bin/"},
      {"in neither: the program folder", false, false, "bin/"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testing::ScopedTempDir temp;
    const std::filesystem::path prefix = temp.path() / "prefix";
    const std::filesystem::path bin = prefix / "bin";
    std::filesystem::create_directories(bin);
    std::filesystem::create_directories(prefix / "share" / "pellucid");
    if (c.beside) std::filesystem::create_directory(bin / "Languages");
    if (c.in_share) std::filesystem::create_directory(prefix / "share" / "pellucid" / "Languages");
    // The program folder as the running program gets it: with a separator.
    EXPECT_EQ(FindDataRoot(bin / "", "Languages"), prefix / c.expected);
  }
}

}  // namespace
}  // namespace pellucid
