// Translates a dialog's window texts with the window-tree walk of
// lang/window_translation.h, over the window manager's child order. Each
// window's text is remembered as first seen, so a later language starts
// from the built-in texts and not from the last translation. Edit fields
// hold the user's text and are left alone.
#pragma once

#include <windows.h>

#include <map>
#include <string>

namespace pellucid::win32 {

class WindowTexts {
 public:
  // Translates `dialog`'s caption and every descendant's text.
  void Translate(HWND dialog);
  // The program has set `window`'s text itself: the next walk translates
  // what it shows then.
  void Forget(HWND window) { sources_.erase(window); }

 private:
  friend class TextWindow;
  std::map<HWND, std::u16string> sources_;
};

}  // namespace pellucid::win32
