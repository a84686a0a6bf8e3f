/*
 * Asks isatty about standard error; a closed descriptor counts as no terminal.
 */
#include "platform/terminal.h"

#include <unistd.h>

namespace pellucid {

bool StandardErrorIsTerminal() {
  return ::isatty(STDERR_FILENO) == 1;
}

}  // namespace pellucid
