/*
 * Checks which strings IsWebAddress accepts, that OpenInBrowser refuses the rest, and that a file
 * type without a program is neither reported as having one nor opened. Accepted addresses are not
 * passed to OpenInBrowser, so the test starts no browser.
 */
#include "platform/shell_open.h"

#include <gtest/gtest.h>

#include <string>

namespace pellucid {
namespace {

TEST(ShellOpenTest, OnlyPlainWebAddressesAreOpened) {
  struct Case {
    std::string url;
    bool web;
  };
  const Case cases[] = {
      {"http://127.0.0.1:49152/0123456789abcdef0123456789abcdef/", true},
      {"https://example.org/a?b=c&d=%20#e", true},
      {"", false},
      {"http://", false},
      {"http:///etc/passwd", false},
      {"HTTP://127.0.0.1/", false},
      {"file:///C:/Windows/System32/calc.exe", false},
      {"C:\\Windows\\System32\\calc.exe", false},
      {"calc.exe", false},
      {"javascript:alert(1)", false},
      {"ms-settings:", false},
      {"ftp://example.org/", false},
      {"http://a b/", false},
      {"http://a/\"b", false},
      {"http://a/\n", false},
      {"http://a/|calc", false},
      {"http://a/\\..\\b", false},
      {"http://a/\xc3\xa9", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(IsWebAddress(c.url), c.web) << c.url;
    // The check comes before the system is asked, so a refused address
    // starts nothing.
    if (!c.web) {
      EXPECT_FALSE(OpenInBrowser(c.url)) << c.url;
    }
  }
}

TEST(ShellOpenTest, AnUnknownFileTypeHasNoProgram) {
  EXPECT_FALSE(HasAssociatedProgram(u".pellucid-no-such-type"));
  EXPECT_FALSE(OpenWithAssociatedProgram("no-such-file.pellucid-no-such-type"));
}

}  // namespace
}  // namespace pellucid
