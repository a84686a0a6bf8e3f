// File names in the JSON output: every byte that is not part of valid UTF-8
// comes out as a lone surrogate escape, so the text is valid UTF-8 for a
// strict reader and maps back to the name's exact bytes.
#include "cli/json.h"

#include <gtest/gtest.h>

#include <string>

namespace pellucid::cli {
namespace {

// The bytes a JsonPath literal stands for: "\udcXX" is the byte XX, other
// characters are taken as they are (the cases below need no other escape).
[[maybe_unused]] std::string BytesOf(const std::string& literal) {  // POSIX cases only
  std::string bytes;
  for (size_t at = 1; at + 1 < literal.size();) {
    if (literal.compare(at, 4, "\\udc") == 0) {
      bytes += static_cast<char>(std::stoi(literal.substr(at + 4, 2), nullptr, 16));
      at += 6;
    } else {
      bytes += literal[at++];
    }
  }
  return bytes;
}

// Paths are bytes on POSIX only; Windows names are UTF-16.
#ifndef _WIN32
TEST(JsonPathTest, BytesOutsideValidUtf8BecomeOneEscapeEach) {
  struct Case {
    const char* what;
    std::string name;
    std::string json;  // without the quotes
  };
  const Case cases[] = {
      {"ASCII", "movie.swf", "movie.swf"},
      {"two bytes", "\xC3\xA9t\xC3\xA9", "\xC3\xA9t\xC3\xA9"},
      {"overlong C0", "\xC0\x80", "\\udcc0\\udc80"},
      {"overlong C1", "\xC1\xBF", "\\udcc1\\udcbf"},
      {"overlong E0 80", "\xE0\x80\x80", "\\udce0\\udc80\\udc80"},
      {"overlong E0 9F", "\xE0\x9F\xBF", "\\udce0\\udc9f\\udcbf"},
      {"first three-byte form", "\xE0\xA0\x80", "\xE0\xA0\x80"},
      {"last before the surrogates", "\xED\x9F\xBF", "\xED\x9F\xBF"},
      {"first surrogate", "\xED\xA0\x80", "\\udced\\udca0\\udc80"},
      {"last surrogate", "\xED\xBF\xBF", "\\udced\\udcbf\\udcbf"},
      {"first after the surrogates", "\xEE\x80\x80", "\xEE\x80\x80"},
      {"overlong F0 80", "\xF0\x80\x80\x80", "\\udcf0\\udc80\\udc80\\udc80"},
      {"overlong F0 8F", "\xF0\x8F\xBF\xBF", "\\udcf0\\udc8f\\udcbf\\udcbf"},
      {"first four-byte form", "\xF0\x90\x80\x80", "\xF0\x90\x80\x80"},
      {"U+10FFFF", "\xF4\x8F\xBF\xBF", "\xF4\x8F\xBF\xBF"},
      {"above U+10FFFF", "\xF4\x90\x80\x80", "\\udcf4\\udc90\\udc80\\udc80"},
      {"lead F5", "\xF5\x80\x80\x80", "\\udcf5\\udc80\\udc80\\udc80"},
      {"cut short", "a\xE2\x82", "a\\udce2\\udc82"},
      {"lone continuation", "\x80x", "\\udc80x"},
      {"valid after invalid", "\xFF\xC3\xA9", "\\udcff\xC3\xA9"},
  };
  for (const auto& [what, name, json] : cases) {
    const std::string literal = JsonPath(std::filesystem::path(name));
    EXPECT_EQ(literal, "\"" + json + "\"") << what;
    EXPECT_EQ(BytesOf(literal), name) << what;
  }
}
#endif

}  // namespace
}  // namespace pellucid::cli
