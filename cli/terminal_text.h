// Text from outside the program (file names, archive member names) made safe
// to print on a terminal.
#pragma once

#include <string>
#include <string_view>

namespace pellucid::cli {

// `bytes` with everything that could drive a terminal shown as "\xNN"
// (lowercase hex), one per byte: the C0 controls (newline and tab among
// them), DEL, the C1 controls U+0080..U+009F (each byte of their UTF-8 form)
// and every byte that is not part of a well-formed UTF-8 sequence (overlong
// forms, surrogates, code points above U+10FFFF, cut sequences). Printable
// UTF-8 passes unchanged. A backslash stays as it is: the result is for
// reading, not for turning back into the bytes, so a name that holds the
// four characters "\x1b" looks like one that holds an ESC.
std::string TerminalText(std::string_view bytes);

}  // namespace pellucid::cli
