#include "platform/last_error.h"

#include <gtest/gtest.h>

#include <cerrno>

namespace pellucid {
namespace {

TEST(LastErrorTest, TextOfKnownErrorIsTheSystemText) {
  EXPECT_EQ(ErrorNumberText(ENOTDIR), u"Not a directory");
  EXPECT_EQ(ErrorNumberText(EEXIST), u"File exists");
}

TEST(LastErrorTest, ErrorWithoutTextShowsItsNumber) {
  EXPECT_EQ(ErrorNumberText(1234), u"(1234)");
  EXPECT_EQ(ErrorNumberText(-5), u"(-5)");
}

TEST(LastErrorTest, GetLastErrorTextReadsTheNumberThatWasSet) {
  SetLastErrorNumber(ENOTDIR);
  EXPECT_EQ(GetLastErrorNumber(), ENOTDIR);
  EXPECT_EQ(GetLastErrorText(), u"Not a directory");
}

TEST(LastErrorTest, DropsOneTrailingLineBreakOnly) {
  const std::pair<std::u16string_view, std::u16string_view> cases[] = {
      {u"text\r\n", u"text"},
      {u"text\r\n\r\n", u"text\r\n"},
      {u"text\n", u"text\n"},
      {u"text\r", u"text\r"},
      {u"", u""},
  };
  for (const auto& [text, expected] : cases) EXPECT_EQ(DropOneTrailingLineBreak(text), expected);
}

}  // namespace
}  // namespace pellucid
