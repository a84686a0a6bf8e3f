// Conversions between the UTF-8 of the system's byte strings and the UTF-16
// in which user-interface texts are held.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace pellucid {

// Malformed UTF-8 sequences become U+FFFD.
std::u16string Utf8ToUtf16(std::string_view utf8);
// Unpaired surrogates become U+FFFD.
std::string Utf16ToUtf8(std::u16string_view utf16);

std::u16string PathToUtf16(const std::filesystem::path& path);

}  // namespace pellucid
