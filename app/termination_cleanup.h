// Removes the desktop program's temporary files when a signal ends it
// (SIGINT, SIGTERM, SIGHUP, SIGQUIT): one thread takes those signals, deletes
// the registered temporary files and exits with 128 + the signal number.
// An exit() (the toolkit's answer to a lost display) removes them as well.
// Call once at the start of main, before any other thread exists.
#pragma once

void InstallTerminationCleanup();
