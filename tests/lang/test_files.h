// Test helpers: files written in the forms the localization code reads, and
// a message-box fake that records what would have been shown.
#pragma once

#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "platform/message_box.h"

namespace pellucid::testing {

inline std::string Utf16LeBytes(std::u16string_view text) {
  std::string bytes;
  for (char16_t unit : text) {
    bytes += static_cast<char>(unit & 0xFF);
    bytes += static_cast<char>(unit >> 8);
  }
  return bytes;
}

inline void WriteFile(const std::filesystem::path& path, std::string_view bytes) {
  std::filesystem::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << bytes;
}

inline void WriteUtf16LeFile(const std::filesystem::path& path, std::u16string_view text) {
  WriteFile(path, Utf16LeBytes(text));
}

struct ShownMessage {
  std::u16string text;
  MessageButtons buttons;
  MessageIcon icon;
};

// Installed for its lifetime; answers every question with `answer`.
class RecordingMessageBoxes final : public MessageBoxes {
 public:
  explicit RecordingMessageBoxes(MessageAnswer answer = MessageAnswer::kOk)
      : answer_(answer), previous_(SetMessageBoxes(this)) {}
  ~RecordingMessageBoxes() override { SetMessageBoxes(previous_); }

  MessageAnswer Show(std::u16string_view text, MessageButtons buttons, MessageIcon icon) override {
    shown.push_back({std::u16string(text), buttons, icon});
    return buttons == MessageButtons::kOk ? MessageAnswer::kOk : answer_;
  }

  std::vector<ShownMessage> shown;

 private:
  MessageAnswer answer_;
  MessageBoxes* previous_;
};

}  // namespace pellucid::testing
