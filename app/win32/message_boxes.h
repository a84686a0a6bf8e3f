// The program's message boxes as Windows message boxes, captioned with the
// application name and owned by the main window once there is one.
#pragma once

#include <windows.h>

#include <string>

#include "platform/message_box.h"

namespace pellucid::win32 {

class Win32MessageBoxes final : public MessageBoxes {
 public:
  explicit Win32MessageBoxes(std::u16string caption) : caption_(std::move(caption)) {}

  void SetOwner(HWND owner) { owner_ = owner; }
  void SetCaption(std::u16string caption) { caption_ = std::move(caption); }

  MessageAnswer Show(std::u16string_view text, MessageButtons buttons, MessageIcon icon) override;

 private:
  HWND owner_ = nullptr;
  std::u16string caption_;
};

}  // namespace pellucid::win32
