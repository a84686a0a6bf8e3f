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

  explicit RecordingMessageBoxes(MessageAnswer answer_all = MessageAnswer::kYes)
      : answer(answer_all), previous_(SetMessageBoxes(this)) {}
  ~RecordingMessageBoxes() override { SetMessageBoxes(previous_); }
  RecordingMessageBoxes(const RecordingMessageBoxes&) = delete;
  RecordingMessageBoxes& operator=(const RecordingMessageBoxes&) = delete;

  MessageAnswer Show(std::u16string_view text, MessageButtons buttons, MessageIcon icon) override {
    shown.push_back({std::u16string(text), buttons, icon});
    return buttons == MessageButtons::kOk ? MessageAnswer::kOk : answer;
  }

  std::vector<Shown> shown;
  MessageAnswer answer;  // to every question

 private:
  MessageBoxes* previous_;
};

}  // namespace pellucid::testing
