// The open dialog's projector filter: Windows and Mac projectors by their
// extension, Linux ones by having none.
#include "app/workflow/projector_names.h"

#include <gtest/gtest.h>

#include <string>

namespace pellucid {
namespace {

TEST(ProjectorNames, ExeZipAppInAnyCaseOrNoExtension) {
  const struct {
    std::u16string name;
    bool offered;
  } cases[] = {
      {u"game.exe", true}, {u"GAME.EXE", true},      {u"Game.Exe", true},  {u"game", true},
      {u".game", true},    {u"spiel-Ωμέγα", true},   {u"game.swf", false}, {u"game.exe.swf", false},
      {u"game.", false},   {u"game.exe.bak", false}, {u"gameexe", true},   {u"", false},
      {u"Game.app", true}, {u"game.ZIP", true},      {u"game.app.txt", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(LooksLikeProjectorName(c.name), c.offered)
        << std::string(c.name.begin(), c.name.end());
  }
}

}  // namespace
}  // namespace pellucid
