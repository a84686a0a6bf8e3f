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

// Paths are bytes on POSIX (UTF-8 by convention, not by rule) and UTF-16 on
// Windows; these conversions are the only places that know which.
std::u16string PathToUtf16(const std::filesystem::path& path);

// A path as UTF-8 for output: a POSIX name's bytes as they are (the output
// escapes what is not UTF-8), a Windows name converted.
std::string PathToUtf8(const std::filesystem::path& path);

// A path from a program argument or a line of text: bytes as they are on
// POSIX, UTF-8 on Windows.
std::filesystem::path PathFromUtf8(std::string_view text);

// A path as text that can be shown, edited and turned back into the same
// path: UTF-8 is decoded, and each byte that is not part of valid UTF-8
// becomes the lone surrogate U+DC00 + byte (U+DC80..U+DCFF), which
// PathFromEditableText turns back into that byte. Other lone surrogates
// become U+FFFD on the way back.
std::u16string PathToEditableText(const std::filesystem::path& path);
std::filesystem::path PathFromEditableText(std::u16string_view text);

// The same for a name held as bytes.
std::u16string EditableTextFromBytes(std::string_view bytes);
std::string BytesFromEditableText(std::u16string_view text);

}  // namespace pellucid
