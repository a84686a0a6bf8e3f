#include <windows.h>

#include "platform/exit_cleanup.h"
#include "platform/temp_files.h"

namespace pellucid {
namespace {

// The statuses POSIX reports for a process ended by SIGINT and SIGTERM.
constexpr UINT kInterruptedStatus = 128 + 2;
constexpr UINT kTerminatedStatus = 128 + 15;
constexpr int kClosedOutputStatus = 128 + 13;  // SIGPIPE

// Runs on a thread the system starts for the event. The register's lock,
// taken and kept by the removal, stops every other thread from creating a
// temporary file meanwhile; the process then ends without running exit
// handlers, which other threads' work could hold up.
BOOL WINAPI OnConsoleEvent(DWORD event) {
  switch (event) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT:
    case CTRL_CLOSE_EVENT:
    case CTRL_LOGOFF_EVENT:
    case CTRL_SHUTDOWN_EVENT:
      RemoveAllTempFilesForExit();
      ::ExitProcess(event == CTRL_C_EVENT ? kInterruptedStatus : kTerminatedStatus);
    default:
      return FALSE;  // the next handler's, or the system's, to take
  }
}

}  // namespace

void InstallExitCleanup() {
  ::SetConsoleCtrlHandler(&OnConsoleEvent, TRUE);
}

int ClosedOutputExitStatus() {
  return kClosedOutputStatus;
}

}  // namespace pellucid
