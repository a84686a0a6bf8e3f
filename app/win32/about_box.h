// The About box (template 100): the program icon, the product line, the
// build number and the maker's notice, in the chosen language.
#pragma once

#include <windows.h>

namespace pellucid::win32 {

// Runs the box modally over `owner` until OK, Enter or Esc ends it.
void RunAboutBox(HWND owner);

}  // namespace pellucid::win32
