// Test helper: limits the size of files this process writes (RLIMIT_FSIZE)
// for its lifetime, so that a write fails part-way, even for root. The
// signal such a write raises is ignored meanwhile, making it fail with EFBIG.
//
// Windows has no such limit: a test that needs one starts with
// PELLUCID_NEEDS_FILE_SIZE_LIMIT(), which skips it there.
#pragma once

#ifdef _WIN32

#define PELLUCID_NEEDS_FILE_SIZE_LIMIT() \
  GTEST_SKIP() << "no per-process file size limit on Windows to make a write fail"

namespace pellucid::testing {

class ScopedFileSizeLimit {
 public:
  explicit ScopedFileSizeLimit(unsigned long long) {}
};

}  // namespace pellucid::testing

#else

#include <sys/resource.h>

#include <csignal>

#define PELLUCID_NEEDS_FILE_SIZE_LIMIT() static_cast<void>(0)

namespace pellucid::testing {

class ScopedFileSizeLimit {
 public:
  explicit ScopedFileSizeLimit(rlim_t bytes) {
    ::getrlimit(RLIMIT_FSIZE, &old_limit_);
    old_handler_ = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit = old_limit_;
    limit.rlim_cur = bytes;
    ::setrlimit(RLIMIT_FSIZE, &limit);
  }
  ~ScopedFileSizeLimit() {
    ::setrlimit(RLIMIT_FSIZE, &old_limit_);
    std::signal(SIGXFSZ, old_handler_);
  }
  ScopedFileSizeLimit(const ScopedFileSizeLimit&) = delete;
  ScopedFileSizeLimit& operator=(const ScopedFileSizeLimit&) = delete;

 private:
  rlimit old_limit_{};
  void (*old_handler_)(int) = nullptr;
};

}  // namespace pellucid::testing

#endif
