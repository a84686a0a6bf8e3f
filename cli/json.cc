/*
 * Writes text as JSON string literals. JsonPath walks the bytes of a name itself and hands each
 * valid UTF-8 sequence to JsonString, so both share one set of escapes.
 */
#include "cli/json.h"

#include <cstdio>

#include "cli/utf8_sequence.h"
#include "platform/utf.h"

namespace pellucid::cli {

std::string JsonString(std::string_view text) {
  const std::string valid = Utf16ToUtf8(Utf8ToUtf16(text));
  std::string out = "\"";
  for (const char c : valid) {
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      default:
        // The cast keeps UTF-8 bytes from 0x80 up, negative where char is signed, out of this
        // branch.
        if (static_cast<unsigned char>(c) < 0x20) {
          char escaped[8];
          std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
          out += escaped;
        } else {
          out += c;
        }
    }
  }
  return out + "\"";
}

std::string JsonPath(const std::filesystem::path& path) {
  const std::string bytes = PathToUtf8(path);
  std::string out = "\"";
  for (size_t at = 0; at < bytes.size();) {
    const size_t length = Utf8SequenceLength(bytes, at);
    if (length == 0) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\udc%02x", static_cast<unsigned char>(bytes[at]));
      out += escaped;
      ++at;
      continue;
    }
    const std::string literal = JsonString(std::string_view(bytes).substr(at, length));
    // Drops the quotes that JsonString put around the piece.
    out += literal.substr(1, literal.size() - 2);
    at += length;
  }
  return out + "\"";
}

}  // namespace pellucid::cli
