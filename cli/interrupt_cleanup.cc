/*
 * Ends the process through _Exit when standard output cannot be flushed, so the temporary files
 * have to be removed explicitly first.
 */
#include "cli/interrupt_cleanup.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <iostream>

#include "platform/exit_cleanup.h"
#include "platform/temp_files.h"

namespace pellucid::cli {

void InstallInterruptCleanup() {
  InstallExitCleanup();
}

void FlushStandardOutput() {
  if (std::cout.flush()) return;
  // Saved first, since removing the files below may change errno.
  const int error = errno;  // of the write that failed
  RemoveAllTempFilesForExit();
  if (error != EPIPE) {
    std::cerr << "pellucid-cli: cannot write the output: " << std::strerror(error) << std::endl;
    std::_Exit(2);
  }
  std::_Exit(ClosedOutputExitStatus());
}

}  // namespace pellucid::cli
