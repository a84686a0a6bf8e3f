// CQuilletApp: the program's start-up and exit in Qt. It takes the
// workflow's start-up steps (app/workflow/startup.h): it fixes where the
// settings live, names the application in the chosen language (the
// language catalogue's first use), plays a movie or runs the main window.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/workflow/startup.h"
#include "platform/settings_store.h"

class CShockwaveflash1;
class QtMessageBoxes;

class CQuilletApp : private pellucid::StartupSteps {
 public:
  CQuilletApp();
  ~CQuilletApp() override;  // the exit step: the language catalogue goes

  // Runs the program with its arguments (without the program's name);
  // returns the exit code. Needs a QApplication.
  int InitInstance(const std::vector<std::string>& arguments);

  // The settings location, and the application name in the chosen language
  // as the message boxes' caption.
  void FixSettingsAndName() override;

 private:
  void StartPreview() override;
  void ShowError(std::u16string_view text) override;
  bool PlayMainMovie(const std::filesystem::path& projector) override;
  void RunMainWindow(const std::filesystem::path& startup) override;

  pellucid::SettingsLocation settings_location_;
  std::unique_ptr<QtMessageBoxes> boxes_;
  std::unique_ptr<CShockwaveflash1> preview_;  // started early, or none
};
