#include "platform/utf.h"

#include <gtest/gtest.h>

namespace pellucid {
namespace {

#ifdef _WIN32
// Windows paths are UTF-16 already: the text is the path, unit for unit,
// a lone surrogate (which NTFS names may hold) included.
TEST(EditablePathTextTest, EveryUnitOfAPathSurvivesTheRoundTrip) {
  const std::wstring cases[] = {
      L"C:\\games\\demo",
      L"C:\\games\\\u6e38\u620f.exe",
      std::wstring(L"C:\\g\\") + wchar_t(0xD800) + L"x",
      L"\\\\?\\C:\\long",
  };
  for (const std::wstring& native : cases) {
    const std::u16string text = PathToEditableText(native);
    EXPECT_EQ(text, std::u16string(native.begin(), native.end()));
    EXPECT_EQ(PathFromEditableText(text).native(), native);
    EXPECT_EQ(PathToUtf16(native), text);
  }
}
#else
// A path shown in an edit field comes back byte for byte, whatever its
// encoding, and what the user types around it is UTF-8.
TEST(EditablePathTextTest, EveryByteOfAPathSurvivesTheRoundTrip) {
  const std::string cases[] = {
      "/games/demo",
      "/games/d\xe9mo",                   // Latin-1 é
      "/games/\xff\xfe/x",                // bytes that never start UTF-8
      "/games/\xe6\xbc\xa2\xe5\xad\x97",  // 漢字
      "/games/\xef\xbf\xbd",              // a real U+FFFD stays one
      "/games/\xe6\xbc",                  // a cut sequence
      "/g/\xf0\x9f\x8e\xae\xc3",          // a four-byte sequence, then a stray lead byte
      "/g/\xed\xb2\x80",                  // an encoded surrogate is not UTF-8
  };
  for (const std::string& bytes : cases) {
    const std::u16string text = PathToEditableText(bytes);
    EXPECT_EQ(PathFromEditableText(text).native(), bytes) << bytes;
  }
  EXPECT_EQ(PathToEditableText("/d\xe9mo"), std::u16string(u"/d") + char16_t(0xDCE9) + u"mo");
  EXPECT_EQ(PathToEditableText("/\xe6\xbc\xa2"), u"/漢");
  // Typed around a kept byte.
  EXPECT_EQ(PathFromEditableText(u"~/" + PathToEditableText("d\xe9mo") + u"/新").native(),
            "~/d\xe9mo/\xe6\x96\xb0");
}
#endif

}  // namespace
}  // namespace pellucid
