// Test helper: installs itself as the process's message boxes for its
// lifetime, records every box shown and answers questions as told.
#pragma once

#include <string>
#include <vector>

#include "platform/message_box.h"

namespace pellucid::testing {

class RecordingMessageBoxes final : public MessageBoxes {
 public:
  struct Shown {
    std::u16string text;
    MessageButtons buttons;
    MessageIcon icon;
  };

  explicit RecordingMessageBoxes(MessageAnswer answer = MessageAnswer::kYes)
      : answer_(answer), previous_(SetMessageBoxes(this)) {}
  ~RecordingMessageBoxes() override { SetMessageBoxes(previous_); }
  RecordingMessageBoxes(const RecordingMessageBoxes&) = delete;
  RecordingMessageBoxes& operator=(const RecordingMessageBoxes&) = delete;

  MessageAnswer Show(std::u16string_view text, MessageButtons buttons, MessageIcon icon) override {
    shown.push_back({std::u16string(text), buttons, icon});
    return buttons == MessageButtons::kOk ? MessageAnswer::kOk : answer_;
  }

  std::vector<Shown> shown;

 private:
  MessageAnswer answer_;
  MessageBoxes* previous_;
};

}  // namespace pellucid::testing
