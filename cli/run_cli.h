// The command line's whole run, from its arguments (UTF-8 on Windows, the
// bytes given on POSIX) to its exit status.
#pragma once

namespace pellucid::cli {

int RunCli(int argc, char** argv);

}  // namespace pellucid::cli
