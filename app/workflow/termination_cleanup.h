// Removes the desktop program's temporary files when it is ended from
// outside (on POSIX by SIGINT, SIGTERM, SIGHUP or SIGQUIT, exiting with
// 128 + the signal's number; see platform/termination_signals.h), and when
// it ends with exit() (the toolkit's answer to a lost display).
// Call once at the start of main, before any other thread exists.
#pragma once

void InstallTerminationCleanup();
