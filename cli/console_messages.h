// Message boxes on a terminal. What the desktop program would show in a box
// while an input is scanned (a file error it went on from) is kept, in the
// command line's English words, with the report of the input the calling
// thread is scanning; outside a scan it becomes a warning on stderr.
// Questions are answered No.
#pragma once

#include <string>
#include <vector>

#include "platform/message_box.h"

namespace pellucid::cli {

class ConsoleMessages final : public MessageBoxes {
 public:
  MessageAnswer Show(std::u16string_view text, MessageButtons buttons, MessageIcon icon) override;
  void ReportFileError(const FileError& error, MessageIcon icon) override;
  void ReportArchiveMember(ArchiveMemberProblem problem, std::u16string_view member,
                           uint64_t claimed_size, std::u16string_view text) override;
};

// While it lives, the messages shown on this thread are appended to
// `messages` (one line each, without the program's name) instead of being
// printed.
class ScopedMessageCapture {
 public:
  explicit ScopedMessageCapture(std::vector<std::string>& messages);
  ~ScopedMessageCapture();
  ScopedMessageCapture(const ScopedMessageCapture&) = delete;
  ScopedMessageCapture& operator=(const ScopedMessageCapture&) = delete;

 private:
  std::vector<std::string>* previous_;
};

}  // namespace pellucid::cli
