// Inputs named in a list file, as "find" writes one with and without
// -print0.
#include "cli/input_list.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "platform/utf.h"
#include "tests/testing/scoped_temp_dir.h"

namespace pellucid::cli {
namespace {

using namespace std::string_view_literals;

constexpr bool kWindows = std::filesystem::path::preferred_separator == L'\\';

std::vector<std::string> Names(const std::vector<std::filesystem::path>& paths) {
  std::vector<std::string> names;
  for (const auto& path : paths) names.push_back(PathToUtf8(path));
  return names;
}

TEST(InputListTest, SplitsLinesAndNulSeparatedNames) {
  const struct {
    std::string_view bytes;
    bool nul;
    std::vector<std::string> names;
  } cases[] = {
      {"a.exe\nb/c.exe\n", false, {"a.exe", "b/c.exe"}},
      {"a.exe\nb.exe", false, {"a.exe", "b.exe"}},              // no newline at the end
      {"a.exe\r\nb.exe\r\n", false, {"a.exe", "b.exe"}},        // written on Windows
      {"a\rb.exe\r\r\n", false, {"a\rb.exe\r"}},                // one CR, at the end only
      {"\n\na.exe\n\n\nb.exe\n\n", false, {"a.exe", "b.exe"}},  // empty lines
      {"\r\n", false, {}},
      {"", false, {}},
      {" a.exe \n", false, {" a.exe "}},  // spaces are part of names
      {"映画/Ωμέγα.exe\n", false, {"映画/Ωμέγα.exe"}},
      {"a.exe\0b/c.exe\0"sv, true, {"a.exe", "b/c.exe"}},
      {"new\nline.exe\0"sv, true, {"new\nline.exe"}},      // a newline is part of the name
      {"a.exe\r\0"sv, true, {"a.exe\r"}},                  // and so is a CR
      {"\0\0a.exe\0\0b.exe"sv, true, {"a.exe", "b.exe"}},  // empty names; none at the end
      {"", true, {}},
      {"映画/Ωμέγα.exe\0"sv, true, {"映画/Ωμέγα.exe"}},
  };
  for (const auto& c : cases) {
    const auto names = SplitInputList(c.bytes, c.nul);
    ASSERT_TRUE(names) << c.bytes;
    EXPECT_EQ(Names(*names), c.names) << c.bytes;
  }
}

TEST(InputListTest, NulSeparatedNamesKeepBytesThatAreNotUtf8) {
  if constexpr (kWindows) GTEST_SKIP() << "a Windows list is UTF-8, and names are UTF-16";
  const auto names = SplitInputList("d\xe9mo.exe\0\xff\xfe\0"sv, true);
  ASSERT_TRUE(names);
  EXPECT_EQ(Names(*names), (std::vector<std::string>{"d\xe9mo.exe", "\xff\xfe"}));
}

// Opening "a\0b" would open "a": a line list with a NUL is refused whole.
TEST(InputListTest, LinesWithANulAreRefused) {
  EXPECT_FALSE(SplitInputList("a.exe\0b.exe\0"sv, false));
  EXPECT_FALSE(SplitInputList("a.exe\nb\0.exe\n"sv, false));
}

TEST(InputListTest, ReadsAListFileAfterTheInputsGiven) {
  testing::ScopedTempDir dir;
  const auto list = dir.path() / "list";
  std::ofstream(list, std::ios::binary) << "b.exe\r\n\r\nc/d.exe\r\n";
  std::vector<std::filesystem::path> inputs = {"a.exe"};
  std::string error;
  ASSERT_TRUE(ReadInputList(list, false, inputs, error)) << error;
  EXPECT_EQ(Names(inputs), (std::vector<std::string>{"a.exe", "b.exe", "c/d.exe"}));
}

TEST(InputListTest, AListThatCannotBeReadSaysWhy) {
  testing::ScopedTempDir dir;
  const auto nul_list = dir.path() / "found";
  std::ofstream(nul_list, std::ios::binary) << "a.exe"sv << '\0';
  const struct {
    std::filesystem::path list;
    std::string error;
  } cases[] = {
      {dir.path() / "missing", "missing: cannot read the list of inputs: "},
      {dir.path(), ": cannot read the list of inputs: it is a folder"},
      {nul_list, "found: the list of inputs holds NUL bytes; give -0"},
  };
  for (const auto& c : cases) {
    std::vector<std::filesystem::path> inputs = {"a.exe"};
    std::string error;
    EXPECT_FALSE(ReadInputList(c.list, false, inputs, error)) << c.list;
    EXPECT_NE(error.find(c.error), std::string::npos) << error;
    EXPECT_EQ(inputs.size(), 1u) << c.list;
  }
}

}  // namespace
}  // namespace pellucid::cli
