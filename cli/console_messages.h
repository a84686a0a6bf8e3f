// Message boxes on a terminal: what the desktop program would show in a box
// (for instance the report of a file error met while unpacking an archive)
// becomes a warning on stderr; questions are answered No.
#pragma once

#include "platform/message_box.h"

namespace pellucid::cli {

class ConsoleMessages final : public MessageBoxes {
 public:
  MessageAnswer Show(std::u16string_view text, MessageButtons buttons, MessageIcon icon) override;
};

}  // namespace pellucid::cli
