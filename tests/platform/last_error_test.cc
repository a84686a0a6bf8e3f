/*
 * Checks the path from a system error number to its text, its classification and the FileError
 * thrown for it. The numbers are Windows error codes or errno values depending on the platform, so
 * the first tests exist in two variants with the same names, while the last two tests are shared.
 * A number without a system text is shown in parentheses, and the tests use that form to tell a
 * real text from the fallback.
 */
#include "platform/last_error.h"

#include <gtest/gtest.h>

#include <cerrno>

#include "platform/system_error.h"
#include "platform/utf.h"

namespace pellucid {
namespace {

#ifdef _WIN32
// The system's texts differ between Windows and Wine and between languages;
// what they must be is some text, not the number, and not end in a line
// break.
TEST(LastErrorTest, TextOfKnownErrorIsTheSystemText) {
  for (const int error :
       {2 /* ERROR_FILE_NOT_FOUND */, 5 /* ERROR_ACCESS_DENIED */, 267 /* ERROR_DIRECTORY */}) {
    const std::u16string text = ErrorNumberText(error);
    EXPECT_FALSE(text.empty()) << error;
    // An opening parenthesis would mean the lookup found no text and fell back to the number, as
    // in "(-5)".
    EXPECT_FALSE(text.starts_with(u"(")) << error;
    EXPECT_FALSE(text.ends_with(u"\n")) << error;
    EXPECT_LE(text.size(), 255u) << error;
  }
}

TEST(LastErrorTest, ErrorWithoutTextShowsItsNumber) {
  // The fallback is decimal even for large codes: 0x2ABCDEF is 44813807.
  EXPECT_EQ(ErrorNumberText(0x2ABCDEF), u"(44813807)");
  EXPECT_EQ(ErrorNumberText(-5), u"(-5)");
}

TEST(LastErrorTest, GetLastErrorTextReadsTheNumberThatWasSet) {
  SetLastErrorNumber(267);
  EXPECT_EQ(GetLastErrorNumber(), 267);
  // Passes only if reading the number above left it in place, since the text is looked up from the
  // same stored value.
  EXPECT_EQ(GetLastErrorText(), ErrorNumberText(267));
}

TEST(LastErrorTest, WindowsErrorsHaveTheirReasonsAndCauses) {
  // Reason and cause are separate classifications, and neither follows from the other. Errors 2
  // and 3 share kNotFound but differ in cause, while 80 and 183 are kNameTaken yet only kGeneric
  // as causes. Error 0 has the cause kNone but still the reason kOther.
  const struct {
    int error;
    ErrorReason reason;
    FileErrorCause cause;
  } cases[] = {
      {0, ErrorReason::kOther, FileErrorCause::kNone},
      {2, ErrorReason::kNotFound, FileErrorCause::kFileNotFound},
      {3, ErrorReason::kNotFound, FileErrorCause::kBadPath},
      {4, ErrorReason::kOther, FileErrorCause::kTooManyOpenFiles},
      {5, ErrorReason::kAccessDenied, FileErrorCause::kAccessDenied},
      {19, ErrorReason::kReadOnly, FileErrorCause::kAccessDenied},  // ERROR_WRITE_PROTECT
      {32, ErrorReason::kOther, FileErrorCause::kSharingViolation},
      {39, ErrorReason::kNoSpace, FileErrorCause::kDiskFull},      // ERROR_HANDLE_DISK_FULL
      {80, ErrorReason::kNameTaken, FileErrorCause::kGeneric},     // ERROR_FILE_EXISTS
      {112, ErrorReason::kNoSpace, FileErrorCause::kDiskFull},     // ERROR_DISK_FULL
      {183, ErrorReason::kNameTaken, FileErrorCause::kGeneric},    // ERROR_ALREADY_EXISTS
      {206, ErrorReason::kNameTooLong, FileErrorCause::kBadPath},  // ERROR_FILENAME_EXCED_RANGE
      {267, ErrorReason::kNotFound, FileErrorCause::kBadPath},     // ERROR_DIRECTORY
      {1117, ErrorReason::kOther, FileErrorCause::kHardIO},        // ERROR_IO_DEVICE
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ReasonOfErrorNumber(c.error), c.reason) << c.error;
    EXPECT_EQ(CauseOfErrorNumber(c.error), c.cause) << c.error;
  }
}
#else
TEST(LastErrorTest, TextOfKnownErrorIsTheSystemText) {
  // These English texts are those of the C locale, which a program has until it calls setlocale.
  EXPECT_EQ(ErrorNumberText(ENOTDIR), u"Not a directory");
  EXPECT_EQ(ErrorNumberText(EEXIST), u"File exists");
}

TEST(LastErrorTest, ErrorWithoutTextShowsItsNumber) {
  // The bare number is expected here, not a C library phrase such as "Unknown error 1234".
  EXPECT_EQ(ErrorNumberText(1234), u"(1234)");
  EXPECT_EQ(ErrorNumberText(-5), u"(-5)");
}

TEST(LastErrorTest, GetLastErrorTextReadsTheNumberThatWasSet) {
  SetLastErrorNumber(ENOTDIR);
  EXPECT_EQ(GetLastErrorNumber(), ENOTDIR);
  EXPECT_EQ(GetLastErrorText(), u"Not a directory");
}
#endif

// The file error carries the system's text for its number as its detail.
TEST(LastErrorTest, ThrownFileErrorCarriesCauseAndSystemText) {
#ifdef _WIN32
  const int denied = 5;  // ERROR_ACCESS_DENIED
#else
  const int denied = EACCES;
#endif
  try {
    // The number is passed in explicitly, so the result does not hang on whatever the last error
    // happens to be.
    ThrowFileError(SystemErrorOf(denied, "x.swf"));
    FAIL();
  } catch (const FileError& error) {
    EXPECT_EQ(error.cause(), FileErrorCause::kAccessDenied);
    EXPECT_EQ(error.path(), "x.swf");
    // The detail is UTF-8 while ErrorNumberText gives UTF-16, hence the conversion before
    // comparing.
    EXPECT_EQ(error.detail(), Utf16ToUtf8(ErrorNumberText(denied)));
  }
}

TEST(LastErrorTest, DropsOneTrailingLineBreakOnly) {
  // Only a complete "\r\n" at the very end counts, and only once: "text\r\n\r\n" keeps its first
  // pair, and a lone "\n" or "\r" stays.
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
