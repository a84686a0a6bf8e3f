/*
 * Converts text between UTF-8 and UTF-16 one code point at a time, through the shared DecodeUtf8
 * and AppendUtf8. Malformed input never stops a conversion: the plain pair puts U+FFFD in its
 * place, while EditableTextFromBytes keeps each undecodable byte as a lone low surrogate that
 * BytesFromEditableText turns back into the byte.
 */
#include "platform/utf.h"

#include <cstdint>

namespace pellucid {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

// Decodes one code point at `i`, advancing it; invalid input yields U+FFFD
// and consumes one byte so decoding always moves on.
char32_t DecodeUtf8(std::string_view s, size_t& i) {
  const auto lead = static_cast<uint8_t>(s[i++]);
  if (lead < 0x80) return lead;
  int extra = 0;
  char32_t cp = 0;
  char32_t min = 0;
  if ((lead & 0xE0) == 0xC0) {
    extra = 1, cp = lead & 0x1F, min = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    extra = 2, cp = lead & 0x0F, min = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    extra = 3, cp = lead & 0x07, min = 0x10000;
  } else {
    return kReplacement;
  }
  // The lead byte is already consumed, so i is at most s.size() and the subtraction cannot wrap.
  if (s.size() - i < static_cast<size_t>(extra)) return kReplacement;
  for (int k = 0; k < extra; ++k) {
    const auto next = static_cast<uint8_t>(s[i + k]);
    if ((next & 0xC0) != 0x80) return kReplacement;
    cp = (cp << 6) | (next & 0x3F);
  }
  i += extra;
  // min rejects overlong forms: C0 80 decodes to 0, below the 0x80 that two bytes must reach.
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return kReplacement;
  return cp;
}

void AppendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

}  // namespace

std::u16string Utf8ToUtf16(std::string_view utf8) {
  std::u16string out;
  out.reserve(utf8.size());
  for (size_t i = 0; i < utf8.size();) {
    const char32_t cp = DecodeUtf8(utf8, i);
    if (cp >= 0x10000) {
      out += static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10));
      out += static_cast<char16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF));
    } else {
      out += static_cast<char16_t>(cp);
    }
  }
  return out;
}

std::string Utf16ToUtf8(std::u16string_view utf16) {
  std::string out;
  out.reserve(utf16.size());
  for (size_t i = 0; i < utf16.size(); ++i) {
    char32_t cp = utf16[i];
    if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < utf16.size() && utf16[i + 1] >= 0xDC00 &&
        utf16[i + 1] <= 0xDFFF) {
      // D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = U+1F600.
      cp = 0x10000 + ((cp - 0xD800) << 10) + (utf16[i + 1] - 0xDC00);
      ++i;
    } else if (cp >= 0xD800 && cp <= 0xDFFF) {
      cp = kReplacement;
    }
    AppendUtf8(out, cp);
  }
  return out;
}

std::u16string EditableTextFromBytes(std::string_view bytes) {
  std::u16string out;
  out.reserve(bytes.size());
  for (size_t i = 0; i < bytes.size();) {
    const size_t start = i;
    const char32_t cp = DecodeUtf8(bytes, i);
    // A genuine U+FFFD in the input decodes to the same value as a failure, so the raw bytes tell
    // them apart.
    if (cp == kReplacement && bytes.compare(start, i - start, "\xEF\xBF\xBD") != 0) {
      // ASCII bytes always decode, so the byte is at least 0x80 and the unit falls in DC80..DCFF.
      out += static_cast<char16_t>(0xDC00 + static_cast<uint8_t>(bytes[start]));
      // A rejected overlong or surrogate form has moved i past all its bytes; stepping back
      // escapes them one by one, C0 80 becoming DCC0 DC80.
      i = start + 1;
    } else if (cp >= 0x10000) {
      out += static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10));
      out += static_cast<char16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF));
    } else {
      out += static_cast<char16_t>(cp);
    }
  }
  return out;
}

std::string BytesFromEditableText(std::u16string_view text) {
  std::string out;
  out.reserve(text.size());
  size_t plain_from = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    const char16_t unit = text[i];
    // A low surrogate after a high one is half of a pair, not an escaped byte, and stays in the
    // run for Utf16ToUtf8.
    const bool after_high = i > 0 && text[i - 1] >= 0xD800 && text[i - 1] <= 0xDBFF;
    if (unit < 0xDC80 || unit > 0xDCFF || after_high) continue;
    // Flushes the ordinary text before the escaped byte, which keeps the output in order.
    out += Utf16ToUtf8(text.substr(plain_from, i - plain_from));
    out += static_cast<char>(unit - 0xDC00);
    plain_from = i + 1;
  }
  out += Utf16ToUtf8(text.substr(plain_from));
  return out;
}

}  // namespace pellucid
