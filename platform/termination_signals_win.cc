/*
 * Leaves the whole job to InstallExitCleanup; no signal set is built.
 */
#include "platform/exit_cleanup.h"
#include "platform/termination_signals.h"

namespace pellucid {

void RemoveTempFilesOnTermination() {
  InstallExitCleanup();
}

}  // namespace pellucid
