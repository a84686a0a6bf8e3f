/*
 * Converts paths to and from text on POSIX, where a path is a string of bytes: the UTF-8 functions
 * pass the bytes through unchecked, and the others hand them to the converters of utf.h.
 */
#include "platform/utf.h"

namespace pellucid {

std::u16string PathToUtf16(const std::filesystem::path& path) {
  return Utf8ToUtf16(path.native());
}

std::string PathToUtf8(const std::filesystem::path& path) {
  return path.native();
}

std::filesystem::path PathFromUtf8(std::string_view text) {
  return std::filesystem::path(std::string(text));
}

std::u16string PathToEditableText(const std::filesystem::path& path) {
  return EditableTextFromBytes(path.native());
}

std::filesystem::path PathFromEditableText(std::u16string_view text) {
  return std::filesystem::path(BytesFromEditableText(text));
}

}  // namespace pellucid
