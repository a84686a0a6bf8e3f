#include "cli/terminal_text.h"

#include <cstdint>

namespace pellucid::cli {
namespace {

void AppendEscaped(std::string& out, uint8_t byte) {
  static constexpr char kHex[] = "0123456789abcdef";
  out += "\\x";
  out += kHex[byte >> 4];
  out += kHex[byte & 0x0F];
}

bool IsContinuation(uint8_t byte) {
  return (byte & 0xC0) == 0x80;
}

// The length of the well-formed UTF-8 sequence at `at` whose first byte is
// at least 0x80, or 0 when there is none. The second byte's range excludes
// overlong forms, surrogates and code points above U+10FFFF.
size_t SequenceLength(std::string_view bytes, size_t at) {
  const auto lead = static_cast<uint8_t>(bytes[at]);
  size_t length = 0;
  uint8_t low = 0x80, high = 0xBF;  // the allowed range of the second byte
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return 0;
  }
  if (bytes.size() - at < length) return 0;
  const auto second = static_cast<uint8_t>(bytes[at + 1]);
  if (second < low || second > high) return 0;
  for (size_t i = 2; i < length; ++i) {
    if (!IsContinuation(static_cast<uint8_t>(bytes[at + i]))) return 0;
  }
  return length;
}

}  // namespace

std::string TerminalText(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  size_t at = 0;
  while (at < bytes.size()) {
    const auto byte = static_cast<uint8_t>(bytes[at]);
    if (byte < 0x80) {
      if (byte < 0x20 || byte == 0x7F) {
        AppendEscaped(out, byte);
      } else {
        out += static_cast<char>(byte);
      }
      ++at;
      continue;
    }
    const size_t length = SequenceLength(bytes, at);
    if (length == 0) {  // a stray byte: shown alone, the next one is looked at anew
      AppendEscaped(out, byte);
      ++at;
      continue;
    }
    // U+0080..U+009F, the C1 controls, are C2 80..C2 9F.
    const bool c1 = byte == 0xC2 && static_cast<uint8_t>(bytes[at + 1]) <= 0x9F;
    for (size_t i = 0; i < length; ++i) {
      if (c1) {
        AppendEscaped(out, static_cast<uint8_t>(bytes[at + i]));
      } else {
        out += bytes[at + i];
      }
    }
    at += length;
  }
  return out;
}

}  // namespace pellucid::cli
