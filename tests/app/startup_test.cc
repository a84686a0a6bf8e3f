#include "app/workflow/startup.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/workflow/command_line.h"
#include "lang/lang_catalog.h"
#include "platform/settings_store.h"
#include "platform/terminal.h"
#include "platform/utf.h"
#include "tests/testing/scoped_temp_dir.h"

namespace pellucid {
namespace {

// Records the steps the start-up takes, in order.
class RecordingSteps final : public StartupSteps {
 public:
  void StartPreview() override { steps.push_back("preview"); }
  void FixSettingsAndName() override { steps.push_back("settings"); }
  void ShowError(std::u16string_view text) override { errors.emplace_back(text); }
  bool PlayMainMovie(const std::filesystem::path& projector) override {
    steps.push_back("play " + projector.generic_string());
    return plays;
  }
  void RunMainWindow(const std::filesystem::path& startup) override {
    steps.push_back("window " + startup.generic_string());
  }

  bool plays = true;  // whether PlayMainMovie plays
  std::vector<std::string> steps;
  std::vector<std::u16string> errors;
};

class StartupTest : public ::testing::Test {
 protected:
  StartupTest() {
    ForgetLangCatalogSource();
    SetLangCatalogSource({dir_.path(), SettingsStore::AtFile(dir_.path() / "none.ini")});
  }
  ~StartupTest() override { ForgetLangCatalogSource(); }

  // `name` made absolute as the start-up makes it.
  static std::string Absolute(const std::string& name) {
    return (std::filesystem::current_path() / name).lexically_normal().generic_string();
  }

  testing::ScopedTempDir dir_;
};

// The preview starts first unless nothing will show it; a movie asked to
// play plays instead of the window, which takes over when nothing played.
TEST_F(StartupTest, StepsFollowTheArguments) {
  const struct {
    std::vector<std::string> arguments;
    bool plays;
    std::vector<std::string> steps;
  } cases[] = {
      {{}, true, {"preview", "settings", "window "}},
      {{"demo.exe"}, true, {"preview", "settings", "window " + Absolute("demo.exe")}},
      {{"sub/../demo.exe"}, true, {"preview", "settings", "window " + Absolute("demo.exe")}},
      {{"--play", "demo.exe"}, true, {"settings", "play " + Absolute("demo.exe")}},
      {{"demo.exe", "--play"},
       false,
       {"settings", "play " + Absolute("demo.exe"), "window " + Absolute("demo.exe")}},
      {{"--play"}, true, {"settings", "window "}},
      {{"--no-preview", "demo.exe"},
       true,
       {"preview", "settings", "window " + Absolute("demo.exe")}},
  };
  for (const auto& c : cases) {
    RecordingSteps steps;
    steps.plays = c.plays;
    EXPECT_EQ(RunStartup(c.arguments, steps), 0);
    EXPECT_EQ(steps.steps, c.steps) << c.arguments.size();
    EXPECT_TRUE(steps.errors.empty());
  }
}

// An unknown switch ends the program with status 2 before any window, and
// is said in a box unless a terminal shows the error output.
TEST_F(StartupTest, UnknownSwitchIsRefusedWithTheUsageLine) {
  RecordingSteps steps;
  EXPECT_EQ(RunStartup(std::vector<std::string>{"--plya", "demo.exe"}, steps), 2);
  EXPECT_EQ(steps.steps, std::vector<std::string>{"settings"});
  if (StandardErrorIsTerminal()) {
    EXPECT_TRUE(steps.errors.empty());
    return;
  }
  ASSERT_EQ(steps.errors.size(), 1u);
  EXPECT_NE(steps.errors[0].find(u"--plya"), std::u16string::npos);
  EXPECT_NE(steps.errors[0].find(Utf8ToUtf16(kUsageLine)), std::u16string::npos);
}

}  // namespace
}  // namespace pellucid
