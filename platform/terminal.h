// Whether the program was started where its error output is read: a
// terminal, rather than a desktop's launcher.
#pragma once

namespace pellucid {

bool StandardErrorIsTerminal();

}  // namespace pellucid
