// The cost budget of one import: its two limits grow with the input, each
// stops the import when it is reached, not a byte before, and each counts
// its own bytes only.
#include "core/import_budget.h"

#include <gtest/gtest.h>

namespace pellucid {
namespace {

constexpr uint64_t kMiB = uint64_t{1} << 20;

TEST(ImportBudgetTest, LimitsFollowTheInputSizeAndStopExactlyWhenReached) {
  struct Case {
    uint64_t input_size;
    uint64_t written_limit;
    uint64_t inflated_limit;
  };
  const Case cases[] = {
      {0, 64 * kMiB, 1024 * kMiB},
      {1, 8 + 64 * kMiB, 64 + 1024 * kMiB},
      {256 * 1024, 2 * kMiB + 64 * kMiB, 16 * kMiB + 1024 * kMiB},
      {uint64_t{0xFFFFFFFF}, 8 * uint64_t{0xFFFFFFFF} + 64 * kMiB,
       64 * uint64_t{0xFFFFFFFF} + 1024 * kMiB},
  };
  for (const auto& [input_size, written_limit, inflated_limit] : cases) {
    SCOPED_TRACE(input_size);
    const ImportBudget limits = ImportBudget::ForInputSize(input_size);
    EXPECT_EQ(limits.written_limit(), written_limit);
    EXPECT_EQ(limits.inflated_limit(), inflated_limit);

    ImportBudget written = ImportBudget::ForInputSize(input_size);
    written.ChargeWritten(written_limit - 1);
    written.ChargeInflated(inflated_limit - 1);
    EXPECT_EQ(written.Exceeded(), BudgetLimit::kNone);
    EXPECT_FALSE(written.Exhausted());
    written.ChargeWritten(1);
    EXPECT_EQ(written.Exceeded(), BudgetLimit::kWritten);
    EXPECT_TRUE(written.Exhausted());

    // What decompression may still produce counts inflated bytes only:
    // bytes written leave it as it was.
    ImportBudget inflated = ImportBudget::ForInputSize(input_size);
    inflated.ChargeWritten(written_limit - 1);
    EXPECT_EQ(inflated.InflatedLeft(), inflated_limit);
    inflated.ChargeInflated(inflated_limit - 1);
    EXPECT_EQ(inflated.Exceeded(), BudgetLimit::kNone);
    EXPECT_EQ(inflated.InflatedLeft(), 1u);
    inflated.ChargeInflated(1);
    EXPECT_EQ(inflated.Exceeded(), BudgetLimit::kInflated);
    EXPECT_EQ(inflated.InflatedLeft(), 0u);
  }
}

}  // namespace
}  // namespace pellucid
