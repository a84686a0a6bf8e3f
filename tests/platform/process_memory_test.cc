#include "platform/process_memory.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <memory>

namespace pellucid {
namespace {

TEST(ResidentMemoryOf, FollowsMemoryTheProcessTouches) {
  const auto before = ResidentMemoryOf(::getpid());
  ASSERT_TRUE(before.has_value());
  constexpr size_t kTouched = 64 << 20;
  auto block = std::make_unique<char[]>(kTouched);
  std::memset(block.get(), 0x5A, kTouched);
  const auto after = ResidentMemoryOf(::getpid());
  ASSERT_TRUE(after.has_value());
  EXPECT_GE(*after, *before + kTouched / 2);
  EXPECT_EQ(block[kTouched - 1], 0x5A);
}

TEST(ResidentMemoryOf, NothingForAProcessThatIsNotThere) {
  EXPECT_FALSE(ResidentMemoryOf(0).has_value());
  EXPECT_FALSE(ResidentMemoryOf(-1).has_value());
  EXPECT_FALSE(ResidentMemoryOf(int64_t{1} << 40).has_value());
}

}  // namespace
}  // namespace pellucid
