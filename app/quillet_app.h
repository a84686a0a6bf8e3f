// CQuilletApp: the program's start-up and exit. It fixes where the settings
// live (company "Ardentis", the profile named after the sibling program),
// names the application in the chosen language (the language catalogue's
// first use), takes the start-up file from the command line and runs the
// main window until it ends.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/settings_store.h"

class QtMessageBoxes;

// Where the program's settings live: company "Ardentis", the profile named
// after the sibling program.
pellucid::SettingsLocation ProgramSettingsLocation();

class CQuilletApp {
 public:
  CQuilletApp();
  ~CQuilletApp();  // the exit step: the language catalogue goes

  // Runs the program with its arguments (without the program's name);
  // returns the exit code. Needs a QApplication.
  int InitInstance(const std::vector<std::string>& arguments);

  // The first step of InitInstance: the settings location, and the
  // application name in the chosen language as the message boxes' caption.
  void FixSettingsAndName();

 private:
  pellucid::SettingsLocation settings_location_;
  std::unique_ptr<QtMessageBoxes> boxes_;
};
