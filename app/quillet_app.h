// CQuilletApp: the program's start-up and exit. It fixes where the settings
// live (company "Ardentis", the profile named after the sibling program),
// names the application in the chosen language (the language catalogue's
// first use), takes the start-up file from the command line and runs the
// main window until it ends.
#pragma once

#include <QString>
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

  // Steps of InitInstance, apart for tests: settings location and
  // application name, then the main window.
  void FixSettingsAndName();
  const QString& application_name() const { return m_strAppName; }

 private:
  QString m_strAppName;
  pellucid::SettingsLocation settings_location_;
  std::unique_ptr<QtMessageBoxes> boxes_;
};
