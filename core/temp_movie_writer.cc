#include "core/temp_movie_writer.h"

#include <algorithm>

#include "core/temp_movie.h"
#include "platform/processor_count.h"

namespace pellucid {
namespace {

constexpr unsigned kMaxWorkers = 4;
// Jobs in flight per worker: enough to keep every worker busy while the
// scan finds the next movie, few enough to bound the inflated bodies held.
constexpr size_t kJobsPerWorker = 2;

// What a record's files will take: an exact copy and the temporary file,
// except a recompressed body, whose size only its writing tells.
uint64_t BytesKnownBeforeWriting(const embed_headinf& record, const uint8_t* start,
                                 const uint8_t* region_end) {
  uint64_t bytes = record.exact_path.empty() ? 0 : record.stored_length;
  switch (record.compression) {
    case Compression::kNone:
      return bytes + UncompressedStoredLength(start, region_end, record.file_length);
    case Compression::kLzma:
      return bytes + record.stored_length;
    case Compression::kZlib:
      break;
  }
  return bytes;
}

}  // namespace

unsigned DefaultRecompressionWorkers() {
  const unsigned cores = UsableProcessorCount();
  return cores < 2 ? 0 : std::min(cores, kMaxWorkers);
}

TempMovieWriter::TempMovieWriter(MovieList& list, unsigned workers, bool keep_exact_copies,
                                 ImportBudget* budget)
    : list_(list),
      workers_(std::min(workers, kMaxWorkers)),
      keep_exact_copies_(keep_exact_copies),
      budget_(budget) {}

TempMovieWriter::~TempMovieWriter() {
  {
    std::unique_lock lock(mutex_);
    WaitForAll(lock);
  }
  StopWorkers();
  CutAtFirstFailure();
}

void TempMovieWriter::Add(embed_headinf record, MovieBytes bytes, const uint8_t* region_end) {
  {
    std::unique_lock lock(mutex_);
    // A failed write ends the scan where a writer in turn would have ended
    // it; waiting here also bounds the jobs in flight.
    job_done_.wait(lock, [&] {
      return failure_ != nullptr || in_flight_ < workers_ * kJobsPerWorker || workers_ == 0;
    });
    if (failure_ != nullptr) {
      WaitForAll(lock);
      lock.unlock();
      std::rethrow_exception(CutAtFirstFailure());
    }
  }
  CreatedTempFile file;
  try {
    file = CreateTempFile("~tmp", "swf");
  } catch (...) {
    Finish();  // an earlier movie's error comes first
    throw;
  }
  record.temp_path = file.path;
  if (budget_ != nullptr) {
    budget_->ChargeWritten(BytesKnownBeforeWriting(record, bytes.start, region_end));
  }
  Job job{list_.size(), std::move(file), record, std::move(bytes), region_end};
  list_.push_back(std::move(record));
  if (workers_ == 0) {
    try {
      Run(job);
    } catch (...) {
      list_.truncate(list_.size() - 1);
      throw;
    }
    return;
  }
  std::lock_guard lock(mutex_);
  if (threads_.size() < workers_) threads_.emplace_back([this] { WorkerLoop(); });
  queue_.push_back(std::move(job));
  ++in_flight_;
  work_ready_.notify_one();
}

void TempMovieWriter::Finish() {
  {
    std::unique_lock lock(mutex_);
    WaitForAll(lock);
  }
  if (const auto failure = CutAtFirstFailure()) std::rethrow_exception(failure);
}

void TempMovieWriter::Run(Job& job) {
  const uint64_t written = WriteMovieFile(job.file, job.record, job.bytes, job.region_end);
  if (budget_ != nullptr && job.record.compression == Compression::kZlib)
    budget_->ChargeWritten(written);
  job.bytes.inflated.reset();
}

void TempMovieWriter::WorkerLoop() {
  std::unique_lock lock(mutex_);
  while (true) {
    work_ready_.wait(lock, [&] { return stopping_ || !queue_.empty(); });
    if (queue_.empty()) return;  // stopping, nothing left
    Job job = std::move(queue_.front());
    queue_.pop_front();
    lock.unlock();
    std::exception_ptr error;
    try {
      Run(job);
    } catch (...) {
      error = std::current_exception();
    }
    job.bytes.inflated.reset();
    lock.lock();
    if (error != nullptr && job.index < failed_index_) {
      failed_index_ = job.index;
      failure_ = error;
    }
    --in_flight_;
    job_done_.notify_all();
  }
}

void TempMovieWriter::WaitForAll(std::unique_lock<std::mutex>& lock) {
  job_done_.wait(lock, [&] { return in_flight_ == 0; });
}

void TempMovieWriter::StopWorkers() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  work_ready_.notify_all();
  for (auto& thread : threads_) thread.join();
  threads_.clear();
}

std::exception_ptr TempMovieWriter::CutAtFirstFailure() {
  std::exception_ptr failure;
  size_t index = SIZE_MAX;
  {
    std::lock_guard lock(mutex_);
    std::swap(failure, failure_);
    std::swap(index, failed_index_);
  }
  if (failure == nullptr) return nullptr;
  // The failed job removed its own file; the later ones are complete but
  // would not exist had the files been written in turn.
  list_.truncate(index);
  return failure;
}

}  // namespace pellucid
