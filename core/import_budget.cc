#include "core/import_budget.h"

namespace pellucid {

ImportBudget ImportBudget::ForInputSize(uint64_t input_size) {
  constexpr uint64_t kMiB = uint64_t{1} << 20;
  return ImportBudget(8 * input_size + 64 * kMiB, 64 * input_size + 1024 * kMiB);
}

BudgetLimit ImportBudget::Exceeded() const {
  if (written_ >= written_limit_) return BudgetLimit::kWritten;
  if (inflated_ >= inflated_limit_) return BudgetLimit::kInflated;
  return BudgetLimit::kNone;
}

uint64_t ImportBudget::InflatedLeft() const {
  const uint64_t used = inflated_;
  return used < inflated_limit_ ? inflated_limit_ - used : 0;
}

}  // namespace pellucid
