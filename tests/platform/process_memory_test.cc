#include "platform/process_memory.h"

#include <gtest/gtest.h>

#ifdef _WIN32
#include <windows.h>
#else
#include <sys/mman.h>
#include <unistd.h>
#endif

#include <cstring>
#include <memory>

#include "tests/testing/this_process.h"

namespace pellucid {
namespace {

using testing::ThisProcessId;

TEST(ResidentMemoryOf, FollowsMemoryTheProcessTouches) {
  const auto before = ResidentMemoryOf(ThisProcessId());
  ASSERT_TRUE(before.has_value());
  constexpr size_t kTouched = 64 << 20;
  auto block = std::make_unique<char[]>(kTouched);
  std::memset(block.get(), 0x5A, kTouched);
  const auto after = ResidentMemoryOf(ThisProcessId());
  ASSERT_TRUE(after.has_value());
  EXPECT_GE(*after, *before + kTouched / 2);
  EXPECT_EQ(block[kTouched - 1], 0x5A);
}

// Anonymous memory mapped (committed, on Windows) and left untouched: the
// process's virtual size grows by all of it, its resident set only by the
// pages written.
class UntouchedMapping {
 public:
  explicit UntouchedMapping(size_t size) : size_(size) {
#ifdef _WIN32
    start_ =
        static_cast<char*>(::VirtualAlloc(nullptr, size, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE));
#else
    void* start = ::mmap(nullptr, size, PROT_READ | PROT_WRITE,
                         MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    start_ = start == MAP_FAILED ? nullptr : static_cast<char*>(start);
#endif
  }
  ~UntouchedMapping() {
    if (start_ == nullptr) return;
#ifdef _WIN32
    ::VirtualFree(start_, 0, MEM_RELEASE);
#else
    ::munmap(start_, size_);
#endif
  }
  UntouchedMapping(const UntouchedMapping&) = delete;
  UntouchedMapping& operator=(const UntouchedMapping&) = delete;

  bool mapped() const {
    return start_ != nullptr;
  }
  // Writes one byte in every page of the first `size` bytes.
  void Touch(size_t size) {
    for (size_t offset = 0; offset < size; offset += kPage) start_[offset] = 1;
  }

 private:
  static constexpr size_t kPage = 4096;  // the smallest page of either system
  size_t size_;
  char* start_ = nullptr;
};

// The reading is the resident set, not the virtual size: a gigabyte mapped
// but never touched hardly moves it, and the pages then written move it by
// about their size.
TEST(ResidentMemoryOf, CountsPagesInMemoryNotAddressSpace) {
  constexpr uint64_t kMiB = 1 << 20;
  constexpr size_t kMapped = size_t{1} << 30;
  constexpr size_t kTouched = 64 * kMiB;
  const auto before = ResidentMemoryOf(ThisProcessId());
  ASSERT_TRUE(before.has_value());
  UntouchedMapping mapping(kMapped);
  ASSERT_TRUE(mapping.mapped());

  const auto mapped = ResidentMemoryOf(ThisProcessId());
  ASSERT_TRUE(mapped.has_value());
  EXPECT_LT(*mapped, *before + 16 * kMiB) << "an untouched mapping is not resident";

  mapping.Touch(kTouched);
  const auto touched = ResidentMemoryOf(ThisProcessId());
  ASSERT_TRUE(touched.has_value());
  EXPECT_GE(*touched, *mapped + kTouched - 8 * kMiB);
  EXPECT_LE(*touched, *mapped + kTouched + 16 * kMiB);
}

TEST(ResidentMemoryOf, NothingForAProcessThatIsNotThere) {
  EXPECT_FALSE(ResidentMemoryOf(0).has_value());
  EXPECT_FALSE(ResidentMemoryOf(-1).has_value());
  EXPECT_FALSE(ResidentMemoryOf(int64_t{1} << 40).has_value());
}

}  // namespace
}  // namespace pellucid
