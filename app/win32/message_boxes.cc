/*
 * Turns the program's own icon and button choices into MessageBoxW flags and its result into a
 * MessageAnswer.
 */
#include "app/win32/message_boxes.h"

#include "app/win32/wide_text.h"

namespace pellucid::win32 {
namespace {

UINT IconFlag(MessageIcon icon) {
  switch (icon) {
    case MessageIcon::kQuestion:
      return MB_ICONQUESTION;
    case MessageIcon::kError:
      return MB_ICONERROR;
    case MessageIcon::kInformation:
      return MB_ICONINFORMATION;
    case MessageIcon::kWarning:
      break;
  }
  return MB_ICONWARNING;
}

}  // namespace

MessageAnswer Win32MessageBoxes::Show(std::u16string_view text, MessageButtons buttons,
                                      MessageIcon icon) {
  const UINT flags = IconFlag(icon) | (buttons == MessageButtons::kYesNo ? MB_YESNO : MB_OK) |
                     (owner_ != nullptr ? MB_APPLMODAL : MB_TASKMODAL) | MB_SETFOREGROUND;
  // The stored handle can outlive its window, and MessageBoxW fails on an invalid owner.
  const HWND owner = owner_ != nullptr && IsWindow(owner_) ? owner_ : nullptr;
  const int answer = MessageBoxW(owner, Wide(text).c_str(), Wide(caption_).c_str(), flags);
  // For a yes/no box everything but IDYES counts as kNo, including the 0 of a failed call.
  if (buttons == MessageButtons::kOk) return MessageAnswer::kOk;
  return answer == IDYES ? MessageAnswer::kYes : MessageAnswer::kNo;
}

}  // namespace pellucid::win32
