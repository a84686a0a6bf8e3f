// Writing the temporary files of one scan's movies while the scan goes on.
//
// Each accepted movie gets its temporary file name at once, on the scanning
// thread, so names follow the list order exactly as when every file was
// written in turn. What takes time, recompressing a compressed movie's body
// and writing it, runs on a few worker threads. At most a few jobs (and so a
// few inflated bodies) are in flight; the scan waits when that many are.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

#include "core/import_budget.h"
#include "core/movie_list.h"
#include "core/swf_header.h"
#include "platform/temp_files.h"

namespace pellucid {

// Worker threads a scan uses by default: the cores this process may run on,
// at most 4; none on a single core, where the scanning thread writes.
unsigned DefaultRecompressionWorkers();

class TempMovieWriter {
 public:
  // Appends to `list`; with 0 workers every movie is written before Add
  // returns. With `keep_exact_copies`, a movie whose temporary file will not
  // hold its stored bytes also gets an exact copy (embed_headinf::exact_path).
  // The bytes written are charged to `budget` when one is given: at once
  // where the size is known, a recompressed movie's when its file is done.
  TempMovieWriter(MovieList& list, unsigned workers, bool keep_exact_copies,
                  ImportBudget* budget = nullptr);
  // Waits for the jobs still running. When one of them failed, the records
  // from the first failed one on leave the list (with their files), as in
  // Finish, but nothing is thrown.
  ~TempMovieWriter();
  TempMovieWriter(const TempMovieWriter&) = delete;
  TempMovieWriter& operator=(const TempMovieWriter&) = delete;

  // Takes an accepted record and where its bytes lie (`bytes.inflated` owns
  // the body of a compressed movie), creates its temporary file, appends the
  // record and has the file written. `region_end` and the input bytes at
  // `bytes.start` must stay valid until Finish. Raises the first write error
  // met so far, after the list has been cut as Finish does.
  void Add(embed_headinf record, MovieBytes bytes, const uint8_t* region_end);

  // Waits for every write. When one failed, the records from the first
  // failed one on are removed with their files, and its error is raised:
  // the list then ends where a scan writing each file in turn would have
  // stopped.
  void Finish();

  bool keeps_exact_copies() const { return keep_exact_copies_; }

 private:
  struct Job {
    size_t index;  // in the list
    CreatedTempFile file;
    embed_headinf record;
    MovieBytes bytes;
    const uint8_t* region_end;
  };

  void Run(Job& job);
  void WorkerLoop();
  void WaitForAll(std::unique_lock<std::mutex>& lock);
  void StopWorkers();
  // Removes the records from the first failed one on; returns its error.
  std::exception_ptr CutAtFirstFailure();

  MovieList& list_;
  const unsigned workers_;
  const bool keep_exact_copies_;
  ImportBudget* const budget_;
  std::vector<std::thread> threads_;
  std::mutex mutex_;
  std::condition_variable work_ready_;
  std::condition_variable job_done_;
  std::deque<Job> queue_;
  size_t in_flight_ = 0;  // queued or running
  bool stopping_ = false;
  size_t failed_index_ = SIZE_MAX;
  std::exception_ptr failure_;
};

}  // namespace pellucid
