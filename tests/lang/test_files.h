// Test helpers: files written in the forms the localization code reads, and
// a message-box fake that records what would have been shown.
#pragma once

#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "tests/testing/recording_message_boxes.h"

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

}  // namespace pellucid::testing
