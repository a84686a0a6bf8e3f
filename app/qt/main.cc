// pellucid: the desktop program. Opens the main window, optionally on the
// projector named on the command line.
#include <QApplication>

#include "app/qt/quillet_app.h"
#include "app/qt/shockwave_flash.h"
#include "app/qt/window_gone_filter.h"
#include "app/workflow/preview_choice.h"
#include "app/workflow/startup.h"
#include "app/workflow/termination_cleanup.h"

int main(int argc, char** argv) {
  // Before any thread exists, so every thread leaves the signals to the one
  // that removes the temporary files.
  InstallTerminationCleanup();
  const std::vector<std::string> given(argv + 1, argv + argc);
  PrepareShockwaveflash1BeforeApplication(
      pellucid::PreviewWanted(given, pellucid::SettingsStore(pellucid::ProgramSettingsLocation())));
  QApplication application(argc, argv);
  QApplication::setApplicationName(QStringLiteral("pellucid"));
  QApplication::setDesktopFileName(QStringLiteral("pellucid"));
  std::vector<std::string> arguments;
  for (int i = 1; i < argc; ++i) arguments.emplace_back(argv[i]);  // Qt's own options removed
  CloseWindowsDestroyedFromOutside();
  CQuilletApp app;
  return app.InitInstance(arguments);
}
