#include "platform/terminal.h"

#include <windows.h>

namespace pellucid {

bool StandardErrorIsTerminal() {
  // Only a console has a console mode: a file, a pipe or no handle at all
  // (a program started from the desktop) has none.
  const HANDLE error = ::GetStdHandle(STD_ERROR_HANDLE);
  DWORD mode = 0;
  return error != nullptr && error != INVALID_HANDLE_VALUE && ::GetConsoleMode(error, &mode);
}

}  // namespace pellucid
