#include "cli/progress.h"

#include <cstdio>

#include "platform/terminal.h"

namespace pellucid::cli {

ProgressLine::ProgressLine(bool wanted, size_t total_files)
    : shown_(wanted && StandardErrorIsTerminal()),
      total_(total_files),
      start_(std::chrono::steady_clock::now()),
      last_draw_(start_ - std::chrono::seconds(1)) {}

void ProgressLine::Advance(size_t movies, uint64_t bytes) {
  ++done_;
  movies_ += movies;
  bytes_ += bytes;
}

void ProgressLine::Draw(bool now) {
  if (!shown_) return;
  const auto time = std::chrono::steady_clock::now();
  // Throttled whether or not the line was taken away meanwhile: output
  // between two draws leaves it away for at most this long.
  if (!now && time - last_draw_ < std::chrono::milliseconds(200)) return;
  last_draw_ = time;
  const double seconds = std::chrono::duration<double>(time - start_).count();
  const double rate = seconds > 0 ? static_cast<double>(bytes_) / 1e6 / seconds : 0;
  std::fprintf(stderr, "\r\033[K%zu/%zu files, %zu movies, %.1f MB/s", done_, total_, movies_,
               rate);
  std::fflush(stderr);
  drawn_ = true;
}

void ProgressLine::Clear() {
  if (!drawn_) return;
  std::fputs("\r\033[K", stderr);
  std::fflush(stderr);
  drawn_ = false;
}

}  // namespace pellucid::cli
