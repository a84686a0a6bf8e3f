// Removing the desktop program's temporary files when it is ended from
// outside, by the means each system has.
//
// On POSIX: SIGINT, SIGTERM, SIGHUP and SIGQUIT are taken by one waiting
// thread, which removes the registered temporary files and exits with
// 128 + the signal's number.
//
// On Windows a program has no such signals: a program started from a
// console takes the console's control events as the command line does (see
// exit_cleanup.h); a window's end of session is the toolkit's to report.
#pragma once

namespace pellucid {

// Call once at the start of main, before any other thread exists.
void RemoveTempFilesOnTermination();

}  // namespace pellucid
