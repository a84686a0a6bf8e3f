#include "platform/utf.h"

namespace pellucid {
namespace {

std::u16string NativeText(const std::filesystem::path& path) {
  const std::wstring& native = path.native();
  return std::u16string(native.begin(), native.end());
}

std::filesystem::path PathOfText(std::u16string_view text) {
  return std::filesystem::path(std::wstring(text.begin(), text.end()));
}

}  // namespace

// Windows paths are UTF-16 already, the system's own form: a name with a
// lone surrogate (which NTFS allows) stays as it is in every conversion
// except the one to UTF-8, which has no form for it.

std::u16string PathToUtf16(const std::filesystem::path& path) {
  return NativeText(path);
}

std::string PathToUtf8(const std::filesystem::path& path) {
  return Utf16ToUtf8(NativeText(path));
}

std::filesystem::path PathFromUtf8(std::string_view text) {
  return PathOfText(Utf8ToUtf16(text));
}

std::u16string PathToEditableText(const std::filesystem::path& path) {
  return NativeText(path);
}

std::filesystem::path PathFromEditableText(std::u16string_view text) {
  return PathOfText(text);
}

}  // namespace pellucid
