// "*" and "?" expanded by the program where the shell leaves them.
#include "cli/wildcards.h"

#include <gtest/gtest.h>

#include <fstream>

#include "tests/testing/scoped_temp_dir.h"

namespace pellucid::cli {
namespace {

TEST(WildcardsTest, MatchesAsWindowsNamesDo) {
  const struct {
    std::u16string_view pattern, name;
    bool matches;
  } cases[] = {
      {u"*.exe", u"game.exe", true},         {u"*.exe", u"GAME.EXE", true},
      {u"*.exe", u"game.exe.bak", false},    {u"g?me.exe", u"game.exe", true},
      {u"g?me.exe", u"gme.exe", false},      {u"*", u"", true},
      {u"*a*b*", u"xxaxxbxx", true},         {u"*a*b", u"ab_ba", false},
      {u"游戏*.exe", u"游戏-2.exe", true},   {u"Ω*", u"ω", false},  // only A-Z fold
      {u"**?", u"x", true},                  {u"?", u"", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(MatchesWildcard(c.pattern, c.name), c.matches)
        << std::string(c.pattern.begin(), c.pattern.end());
  }
  // A long name against many stars stays quick (no backtracking blow-up).
  EXPECT_FALSE(MatchesWildcard(u"*a*a*a*a*a*a*a*a*b", std::u16string(5000, u'a')));
}

TEST(WildcardsTest, ExpandsTheLastComponentInNameOrder) {
  testing::ScopedTempDir dir;
  for (const char* name : {"b.exe", "a.exe", "c.txt"}) std::ofstream(dir.path() / name) << "x";
  const std::vector<std::filesystem::path> inputs = {
      dir.path() / "*.exe", dir.path() / "plain.exe", dir.path() / "*.none"};
  const std::vector<std::filesystem::path> expected = {
      dir.path() / "a.exe", dir.path() / "b.exe", dir.path() / "plain.exe",
      dir.path() / "*.none"};  // nothing matched: left to be reported as missing
  EXPECT_EQ(ExpandWildcards(inputs), expected);
}

}  // namespace
}  // namespace pellucid::cli
