// The standard streams of a command-line program as each system's users
// expect them.
#pragma once

namespace pellucid {

// Makes std::cout and std::cerr (and stdout, stderr) carry UTF-8 text as
// it is written: on POSIX they already do. On Windows a console is written
// in UTF-16 (so every script shows, whatever the console's code page), and
// a file or pipe gets the UTF-8 bytes unchanged, "\n" not turned into
// "\r\n", as on POSIX; escape sequences are enabled where the console
// supports them. Call once at the start of main.
void PrepareStandardStreams();

// Whether the program's caller has already expanded "*" and "?" in its
// arguments: a POSIX shell does; Windows' cmd.exe leaves that to each
// program.
bool ShellExpandsWildcards();

}  // namespace pellucid
