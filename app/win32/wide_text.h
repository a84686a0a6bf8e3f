// UTF-16 text between the program's std::u16string and the Windows API's
// wchar_t, which is 16 bits wide on Windows.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>

namespace pellucid::win32 {

inline std::wstring Wide(std::u16string_view text) {
  return std::wstring(text.begin(), text.end());
}

inline std::u16string FromWide(std::wstring_view text) {
  return std::u16string(text.begin(), text.end());
}

// The window's text, whatever its length.
inline std::u16string WindowText(HWND window) {
  const int length = GetWindowTextLengthW(window);
  if (length <= 0) return {};
  std::wstring text(static_cast<size_t>(length) + 1, L'\0');
  const int copied = GetWindowTextW(window, text.data(), length + 1);
  text.resize(copied > 0 ? static_cast<size_t>(copied) : 0);
  return FromWide(text);
}

inline void SetWindowTextTo(HWND window, std::u16string_view text) {
  SetWindowTextW(window, Wide(text).c_str());
}

}  // namespace pellucid::win32
