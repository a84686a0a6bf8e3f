// Names from inside an input reach the terminal as text: nothing in them can
// move the cursor, clear the screen, set the window title or start a new
// output line.
#include "cli/terminal_text.h"

#include <gtest/gtest.h>

#include <string>

namespace pellucid::cli {
namespace {

// Runs raw byte strings through TerminalText and compares each result with the exact text
// expected. Control characters and bytes that do not form valid UTF-8 must come out byte by byte
// as \x and two lower-case hex digits, while printable sequences pass unchanged. A backslash is
// not doubled, so the output cannot always be turned back into the original bytes.
TEST(TerminalTextTest, ControlsAndBrokenUtf8AreEscapedPrintableTextIsKept) {
  struct Case {
    const char* what;
    std::string bytes;
    std::string shown;
  };
  // Some literals are split because a hex escape takes in every hex digit after it: \xfe directly
  // before b would read as the single escape \xfeb. The NUL row gives its length, 4, since a
  // string built from a bare pointer would end after "a".
  const Case cases[] = {
      {"escape sequences", "esc\x1b]0;TITLE\x07\x1b[2J\x1b[31mRED.swf",
       "esc\\x1b]0;TITLE\\x07\\x1b[2J\\x1b[31mRED.swf"},
      {"newline, carriage return, tab", "a\nb\rc\td", "a\\x0ab\\x0dc\\x09d"},
      {"NUL and DEL", std::string("a\0b\x7f", 4), "a\\x00b\\x7f"},
      {"C1 CSI and NEL as UTF-8",
       "x\xc2\x9b"
       "31m\xc2\x85y",
       "x\\xc2\\x9b31m\\xc2\\x85y"},
      {"first and last C1, then U+00A0", "\xc2\x80\xc2\x9f\xc2\xa0",
       "\\xc2\\x80\\xc2\\x9f\xc2\xa0"},
      {"bytes that are never UTF-8",
       "a\xff\xfe"
       "b",
       "a\\xff\\xfeb"},
      {"a sequence cut by the next character",
       "\xe4\xb8"
       "a",
       "\\xe4\\xb8a"},
      {"a sequence cut by the end", "ok\xe4\xb8", "ok\\xe4\\xb8"},
      {"a stray continuation byte",
       "a\x80"
       "b",
       "a\\x80b"},
      {"an overlong slash", "\xc0\xaf", "\\xc0\\xaf"},
      {"overlong three-byte form", "\xe0\x80\xaf", "\\xe0\\x80\\xaf"},
      {"a surrogate", "\xed\xa0\x80", "\\xed\\xa0\\x80"},
      {"above U+10FFFF", "\xf4\x90\x80\x80", "\\xf4\\x90\\x80\\x80"},
      {"Chinese", "\xe7\x94\xbb\xe5\x83\x8f.swf", "\xe7\x94\xbb\xe5\x83\x8f.swf"},
      {"Latin-1 letters as UTF-8", "\xc3\xa9t\xc3\xa9.swf", "\xc3\xa9t\xc3\xa9.swf"},
      {"four-byte emoji", "\xf0\x9f\x8e\xac", "\xf0\x9f\x8e\xac"},
      {"plain ASCII with a backslash", "dir\\movie 1.swf", "dir\\movie 1.swf"},
      {"empty", "", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(TerminalText(c.bytes), c.shown) << c.what;
}

}  // namespace
}  // namespace pellucid::cli
