#include "cli/terminal_text.h"

#include <cstdint>

#include "cli/utf8_sequence.h"

namespace pellucid::cli {
namespace {

void AppendEscaped(std::string& out, uint8_t byte) {
  static constexpr char kHex[] = "0123456789abcdef";
  out += "\\x";
  out += kHex[byte >> 4];
  out += kHex[byte & 0x0F];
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
    const size_t length = Utf8SequenceLength(bytes, at);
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
