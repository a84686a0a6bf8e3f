// pellucid: the desktop program. Opens the main window, optionally on the
// projector named on the command line.
#include <QApplication>

#include "app/preview_choice.h"
#include "app/quillet_app.h"
#include "app/shockwave_flash.h"
#include "app/termination_cleanup.h"
#include "app/window_gone_filter.h"

int main(int argc, char** argv) {
  // Before any thread exists, so every thread leaves the signals to the one
  // that removes the temporary files.
  InstallTerminationCleanup();
  const std::vector<std::string> given(argv + 1, argv + argc);
  PrepareShockwaveflash1BeforeApplication(
      pellucid::PreviewWanted(given, pellucid::SettingsStore(ProgramSettingsLocation())));
  QApplication application(argc, argv);
  QApplication::setApplicationName(QStringLiteral("pellucid"));
  QApplication::setDesktopFileName(QStringLiteral("pellucid"));
  std::vector<std::string> arguments;
  for (int i = 1; i < argc; ++i) arguments.emplace_back(argv[i]);  // Qt's own options removed
  CloseWindowsDestroyedFromOutside();
  CQuilletApp app;
  return app.InitInstance(arguments);
}
