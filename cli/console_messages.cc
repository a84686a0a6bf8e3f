#include "cli/console_messages.h"

#include <iostream>

#include "platform/utf.h"

namespace pellucid::cli {

MessageAnswer ConsoleMessages::Show(std::u16string_view text, MessageButtons buttons,
                                    MessageIcon icon) {
  const char* kind = icon == MessageIcon::kInformation ? "note" : "warning";
  std::cerr << "pellucid-cli: " << kind << ": " << Utf16ToUtf8(text) << "\n";
  return buttons == MessageButtons::kYesNo ? MessageAnswer::kNo : MessageAnswer::kOk;
}

}  // namespace pellucid::cli
