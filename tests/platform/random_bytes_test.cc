/*
 * Checks that random fills report success and really change the buffer they are given.
 */
#include "platform/random_bytes.h"

#include <gtest/gtest.h>

#include <array>

namespace pellucid {
namespace {

TEST(RandomBytesTest, TwoFillsDiffer) {
  std::array<uint8_t, 32> first{}, second{};
  ASSERT_TRUE(FillWithRandomBytes(first));
  ASSERT_TRUE(FillWithRandomBytes(second));
  // Equal by chance once in 2^256 runs.
  EXPECT_NE(first, second);
  // A first fill that wrote nothing would still pass the comparison above.
  EXPECT_NE(first, (std::array<uint8_t, 32>{}));
}

TEST(RandomBytesTest, FillsAnEmptySpan) {
  EXPECT_TRUE(FillWithRandomBytes({}));
}

}  // namespace
}  // namespace pellucid
