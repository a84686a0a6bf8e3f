/*
 * Checks how names are derived from an input's path: the base name, the movie labels built as
 * base[index].swf, and the folder proposed for output. Dropping the extension is the shared first
 * step, and the proposed folder must then also differ from the input.
 */
#include "core/movie_labels.h"

#include <gtest/gtest.h>

namespace pellucid {
namespace {

TEST(MovieLabelsTest, BaseNameAndProposedFolder) {
  struct Case {
    const char* path;
    const char* base;
    const char* folder;
  };
  const Case cases[] = {
      {"/games/demo.exe", "demo", "/games/demo"},
      {"/games/a.b.exe", "a.b", "/games/a.b"},
      {"/games/noext", "noext", "/games/noext"},
      {"/games/odd.na me", "odd.na me", "/games/odd.na me"},  // a space after the dot
      {"demo.EXE", "demo", "demo"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(InputBaseName(c.path), c.base) << c.path;
    EXPECT_EQ(PathWithoutExtension(c.path), std::filesystem::path(c.folder)) << c.path;
  }
  EXPECT_EQ(MovieLabel("demo", 0), "demo[0].swf");
}

// Without an extension to drop, "/games/linux-game" would propose the input file's own path, so
// "_movies" is added. The tab case shows a control character replaced by an underscore.
TEST(MovieLabelsTest, ProposedFolderIsNeverTheInputItself) {
  const std::pair<const char*, const char*> cases[] = {
      {"/games/demo.exe", "/games/demo"},
      {"/games/linux-game", "/games/linux-game_movies"},  // no extension
      {"/games/odd.na me", "/games/odd.na me_movies"},     // nor is ".na me" one
      {"/games/tab\tname.exe", "/games/tab_name"},
  };
  for (const auto& [path, folder] : cases) {
    EXPECT_EQ(ProposedOutputFolder(path), std::filesystem::path(folder)) << path;
  }
  EXPECT_EQ(MovieLabel("a.b", 12), "a.b[12].swf");
}

}  // namespace
}  // namespace pellucid
