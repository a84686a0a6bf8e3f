// Modal message boxes, as an interface: the desktop shell shows them with its
// toolkit (caption = the application name), on its user-interface thread
// only; tests record them.
#pragma once

#include <string_view>

namespace pellucid {

enum class MessageButtons { kOk, kYesNo };
enum class MessageIcon { kWarning, kQuestion, kError, kInformation };
enum class MessageAnswer { kOk, kYes, kNo };

class MessageBoxes {
 public:
  virtual ~MessageBoxes() = default;
  virtual MessageAnswer Show(std::u16string_view text, MessageButtons buttons,
                             MessageIcon icon) = 0;
};

// The process-wide message boxes. Until a shell installs its own, messages are
// dropped and questions answered with No (Ok for an OK box).
MessageBoxes& GetMessageBoxes();
// Installs `boxes` (not owned; null restores the default) and returns the
// previous one.
MessageBoxes* SetMessageBoxes(MessageBoxes* boxes);

}  // namespace pellucid
