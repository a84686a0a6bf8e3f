/*
 * Holds the process-wide pointer to the message boxes and falls back to a silent object that
 * answers at once while none is installed.
 */
#include "platform/message_box.h"

namespace pellucid {
namespace {

class SilentMessageBoxes final : public MessageBoxes {
 public:
  MessageAnswer Show(std::u16string_view, MessageButtons buttons, MessageIcon) override {
    return buttons == MessageButtons::kYesNo ? MessageAnswer::kNo : MessageAnswer::kOk;
  }
};

SilentMessageBoxes g_silent;
// The installed object must stay alive until another one or null replaces it.
MessageBoxes* g_installed = nullptr;

}  // namespace

MessageBoxes& GetMessageBoxes() {
  return g_installed ? *g_installed : g_silent;
}

MessageBoxes* SetMessageBoxes(MessageBoxes* boxes) {
  MessageBoxes* previous = g_installed;
  g_installed = boxes;
  return previous;
}

}  // namespace pellucid
