/*
 * Runs the work for each input index and passes the reports to the sink in index order, on the
 * calling thread. With one job or one input the work runs there too. Otherwise worker threads
 * claim indexes and leave finished reports in slots, which the caller empties in order, redrawing
 * the progress line while it waits.
 */
#include "cli/batch.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>

namespace pellucid::cli {
namespace {

class OrderedBatch {
 public:
  OrderedBatch(size_t count, unsigned jobs, const InputWork& work)
      : work_(work), results_(count), window_(4 * static_cast<size_t>(jobs)) {}

  void Worker() {
    while (true) {
      size_t index;
      {
        std::unique_lock lock(mutex_);
        // Keeps claims from running far ahead of a slow input: with 2 jobs the window is 8, so
        // until report 0 is taken only indexes 0 to 7 can be claimed.
        space_.wait(lock, [&] { return next_ >= results_.size() || next_ < emitted_ + window_; });
        if (next_ >= results_.size()) return;
        index = next_++;
      }
      // Runs without the lock, so workers overlap.
      InputReport report = work_(index);
      std::lock_guard lock(mutex_);
      results_[index] = std::move(report);
      ready_.notify_all();
    }
  }

  // Waits up to a moment for the next report in order; nullopt when it is
  // not done yet.
  std::optional<InputReport> TakeNext() {
    std::unique_lock lock(mutex_);
    // Needs a report still to be taken; after the last one emitted_ would index past the end.
    ready_.wait_for(lock, std::chrono::milliseconds(200),
                    [&] { return results_[emitted_].has_value(); });
    if (!results_[emitted_]) return std::nullopt;
    InputReport report = std::move(*results_[emitted_]);
    results_[emitted_].reset();
    ++emitted_;
    space_.notify_all();
    return report;
  }

 private:
  const InputWork& work_;
  std::mutex mutex_;
  std::condition_variable ready_, space_;
  std::vector<std::optional<InputReport>> results_;
  const size_t window_;
  size_t next_ = 0;
  size_t emitted_ = 0;
};

void Emit(size_t index, InputReport& report, const ReportSink& sink, ProgressLine& progress) {
  if (!report.out.empty() || !report.messages.empty()) progress.Clear();
  sink(index, report);
  progress.Advance(report.movies, report.bytes);
  progress.Draw();
}

}  // namespace

void RunBatch(size_t count, unsigned jobs, const InputWork& work, const ReportSink& sink,
              ProgressLine& progress) {
  progress.Draw(true);
  if (jobs <= 1 || count <= 1) {
    for (size_t i = 0; i < count; ++i) {
      InputReport report = work(i);
      Emit(i, report, sink, progress);
    }
    progress.Clear();
    return;
  }
  OrderedBatch batch(count, jobs, work);
  std::vector<std::thread> threads;
  for (unsigned i = 0; i < jobs && i < count; ++i) threads.emplace_back([&] { batch.Worker(); });
  for (size_t emitted = 0; emitted < count;) {
    if (auto report = batch.TakeNext()) {
      Emit(emitted++, *report, sink, progress);
    } else {
      progress.Draw();
    }
  }
  // All indexes are claimed by now, so each worker returns from its loop.
  for (auto& thread : threads) thread.join();
  progress.Clear();
}

}  // namespace pellucid::cli
