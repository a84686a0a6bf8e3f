/*
 * Runs a table of command lines and settings texts through the choice whether to preview, writing
 * the text of a row to a numbered file of its own, so that no row sees the settings of another.
 */
#include "app/workflow/preview_choice.h"

#include <gtest/gtest.h>

#include <fstream>

#include "tests/testing/scoped_temp_dir.h"

namespace pellucid {
namespace {

TEST(PreviewWanted, OffBySwitchOrSettingOnOtherwise) {
  testing::ScopedTempDir dir;
  const struct {
    std::vector<std::string> arguments;
    const char* settings;  // the file's text; null: no file
    bool wanted;
  } cases[] = {
      {{}, nullptr, true},
      {{"demo.exe"}, "[Preview]\nEnabled=1\n", true},
      {{"--no-preview", "demo.exe"}, nullptr, false},
      {{"demo.exe", "--no-preview"}, "[Preview]\nEnabled=1\n", false},
      {{"demo.exe"}, "[preview]\nenabled = 0\n", false},
      {{"--no-preview-please"}, "[Other]\nEnabled=0\n", true},
  };
  int file_number = 0;
  for (const auto& c : cases) {
    const auto file = dir.path() / ("settings" + std::to_string(++file_number) + ".ini");
    // The stream is a temporary, so its text is written and the file closed by the end of the
    // statement, before the store reads it.
    if (c.settings != nullptr) std::ofstream(file) << c.settings;
    EXPECT_EQ(PreviewWanted(c.arguments, SettingsStore::AtFile(file)), c.wanted)
        << (c.arguments.empty() ? "" : c.arguments.front()) << " / "
        << (c.settings ? c.settings : "no settings");
  }
}

}  // namespace
}  // namespace pellucid
