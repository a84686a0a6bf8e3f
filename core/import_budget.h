// What one import may cost, in proportion to its input. Overlapping movie
// headers can make a small input claim the same bytes again and again (fifty
// headers that each declare the whole file, or hundreds that share one zlib
// stream); the budget keeps the temporary bytes written and the bytes
// produced by decompression proportional to what the input really holds.
#pragma once

#include <atomic>
#include <cstdint>

namespace pellucid {

enum class BudgetLimit { kNone, kWritten, kInflated };

class ImportBudget {
 public:
  // 8 times the input plus 64 MiB written, 64 times plus 1 GiB inflated:
  // far above what real projectors need.
  static ImportBudget ForInputSize(uint64_t input_size);
  ImportBudget(uint64_t written_limit, uint64_t inflated_limit)
      : written_limit_(written_limit), inflated_limit_(inflated_limit) {}

  // Safe from several threads (movies are written on worker threads).
  void ChargeWritten(uint64_t bytes) { written_ += bytes; }
  void ChargeInflated(uint64_t bytes) { inflated_ += bytes; }

  // The first limit reached, or kNone. Once a limit is reached the import
  // adds no more movies.
  BudgetLimit Exceeded() const;
  bool Exhausted() const { return Exceeded() != BudgetLimit::kNone; }
  // The bytes decompression may still produce before its limit is reached.
  uint64_t InflatedLeft() const;

  uint64_t written_limit() const { return written_limit_; }
  uint64_t inflated_limit() const { return inflated_limit_; }

 private:
  uint64_t written_limit_;
  uint64_t inflated_limit_;
  std::atomic<uint64_t> written_ = 0;
  std::atomic<uint64_t> inflated_ = 0;
};

}  // namespace pellucid
