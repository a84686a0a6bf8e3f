// The desktop program's start-up, from its arguments to the main window:
// which steps run in which order, whatever toolkit the front end uses.
#pragma once

#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/settings_store.h"

namespace pellucid {

// Where the program's settings live: company "Ardentis", the profile named
// after the sibling program.
SettingsLocation ProgramSettingsLocation();

// Whether `arguments` (without the program's name) ask to play.
bool PlayRequested(std::span<const std::string> arguments);

// The steps a front end takes for the start-up sequence.
class StartupSteps {
 public:
  virtual ~StartupSteps() = default;
  // Starts the preview's player: it takes seconds to be ready, and gets
  // them while the rest of the program and the window are made.
  virtual void StartPreview() = 0;
  // Fixes where the settings live and names the program in the chosen
  // language, for the message boxes' caption.
  virtual void FixSettingsAndName() = 0;
  // An error box, for a user who started the program from a desktop and
  // reads no error output.
  virtual void ShowError(std::u16string_view text) = 0;
  // Plays the main movie of `projector` until its window is closed; false
  // when it plays nothing (no movie, no player).
  virtual bool PlayMainMovie(const std::filesystem::path& projector) = 0;
  // Runs the main window, opening `startup` first unless it is empty,
  // until the window is closed.
  virtual void RunMainWindow(const std::filesystem::path& startup) = 0;
};

// Runs the start-up for `arguments` (without the program's name) and gives
// the program's exit code.
int RunStartup(std::span<const std::string> arguments, StartupSteps& steps);

}  // namespace pellucid
