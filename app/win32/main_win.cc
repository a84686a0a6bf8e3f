// pellucid.exe: the desktop program on Windows. Opens the main window,
// optionally on the projector named on the command line.
#include <windows.h>

#include <commctrl.h>
#include <objbase.h>
#include <shellapi.h>

#include <string>
#include <vector>

#include "app/win32/win32_app.h"
#include "app/workflow/termination_cleanup.h"
#include "platform/utf.h"

namespace {

// The arguments after the program's name, as UTF-8.
std::vector<std::string> Arguments() {
  std::vector<std::string> arguments;
  int count = 0;
  LPWSTR* given = CommandLineToArgvW(GetCommandLineW(), &count);
  if (given == nullptr) return arguments;
  for (int i = 1; i < count; ++i) {
    const std::wstring_view argument(given[i]);
    arguments.push_back(
        pellucid::Utf16ToUtf8(std::u16string(argument.begin(), argument.end())));
  }
  LocalFree(given);
  return arguments;
}

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  // Before any thread exists: the temporary files go however the program ends.
  InstallTerminationCleanup();
  const INITCOMMONCONTROLSEX controls{sizeof(INITCOMMONCONTROLSEX),
                                      ICC_WIN95_CLASSES | ICC_STANDARD_CLASSES};
  InitCommonControlsEx(&controls);
  // The system's file dialogs are COM objects of this thread.
  const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
  int exit_code = 0;
  {
    pellucid::win32::Win32App app;
    exit_code = app.Run(Arguments());
  }
  if (SUCCEEDED(com)) CoUninitialize();
  return exit_code;
}
