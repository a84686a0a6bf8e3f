// The Windows desktop program's start-up steps (app/workflow/startup.h):
// settings in the registry, message boxes of the system, the main window
// as a dialog, movies played in the user's browser.
#pragma once

#include <memory>
#include <span>
#include <string>

#include "app/win32/message_boxes.h"
#include "app/win32/movie_player.h"
#include "app/workflow/startup.h"

namespace pellucid::win32 {

class Win32App final : public StartupSteps {
 public:
  Win32App();
  ~Win32App() override;

  // Runs the program for `arguments` (without the program's name) and gives
  // its exit code.
  int Run(std::span<const std::string> arguments);

  void StartPreview() override {}
  void FixSettingsAndName() override;
  void ShowError(std::u16string_view text) override;
  bool PlayMainMovie(const std::filesystem::path& projector) override;
  void RunMainWindow(const std::filesystem::path& startup) override;

 private:
  SettingsLocation settings_location_;
  std::unique_ptr<Win32MessageBoxes> boxes_;
  std::unique_ptr<MoviePlayer> player_;
};

}  // namespace pellucid::win32
