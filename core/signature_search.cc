#include "core/signature_search.h"

#include <array>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#define PELLUCID_HAVE_AVX2_PATH 1
#endif

namespace pellucid {
namespace {

void ReportWork(const SearchOptions& options, size_t bytes) {
  if (options.on_work) options.on_work(bytes);
}

// Setting bit 5 folds an ASCII letter to lower case; for a letter, only its
// two cases fold to the same value.
inline bool SameLetter(uint8_t byte, uint8_t lower) {
  return (byte | 0x20) == lower;
}

const uint8_t* Next(const uint8_t* from, const uint8_t* end, uint8_t value,
                    const SearchOptions& options) {
  if (from >= end) return end;
  ReportWork(options, static_cast<size_t>(end - from));
  const void* found = std::memchr(from, value, static_cast<size_t>(end - from));
  return found ? static_cast<const uint8_t*>(found) : end;
}

// For each byte value, 1 + the index of the first letter it stands for, or 0.
using LetterTable = std::array<uint8_t, 256>;

LetterTable MakeLetterTable(std::string_view first_letters) {
  LetterTable table{};
  for (size_t i = 0; i < first_letters.size(); ++i) {
    const auto upper = static_cast<uint8_t>(first_letters[i]);
    table[upper] = static_cast<uint8_t>(i + 1);
    table[upper | 0x20] = static_cast<uint8_t>(i + 1);
  }
  return table;
}

// Files the candidate whose "WS" starts at `offset` + 1 under its first
// letter, when that letter is one of those sought.
inline void FileCandidate(const uint8_t* begin, uint32_t offset, const LetterTable& letters,
                          std::vector<std::vector<uint32_t>>& found) {
  const uint8_t slot = letters[begin[offset]];
  if (slot != 0) found[slot - 1].push_back(offset);
}

// Candidates starting in [from, last_start), one byte at a time.
void CollectPlain(const uint8_t* begin, size_t from, size_t last_start, const LetterTable& letters,
                  std::vector<std::vector<uint32_t>>& found) {
  for (size_t i = from; i < last_start; ++i) {
    if (SameLetter(begin[i + 1], 'w') && SameLetter(begin[i + 2], 's'))
      FileCandidate(begin, static_cast<uint32_t>(i), letters, found);
  }
}

// Candidates starting in [from, last_start) in blocks of 16 positions: the
// fixed "WS" is tested for all 16 at once and only its hits look at the
// letter in front. Returns where the blocks stopped.
size_t CollectBlocks(const uint8_t* begin, size_t from, size_t last_start,
                     const LetterTable& letters, std::vector<std::vector<uint32_t>>& found) {
  size_t i = from;
#if defined(__SSE2__)
  const __m128i fold = _mm_set1_epi8(0x20);
  const __m128i w = _mm_set1_epi8('w');
  const __m128i s = _mm_set1_epi8('s');
  // A block reads begin[i + 1 .. i + 17], all before begin + last_start + 2.
  for (; i + 16 <= last_start; i += 16) {
    const __m128i second = _mm_loadu_si128(reinterpret_cast<const __m128i*>(begin + i + 1));
    const __m128i third = _mm_loadu_si128(reinterpret_cast<const __m128i*>(begin + i + 2));
    const __m128i hits = _mm_and_si128(_mm_cmpeq_epi8(_mm_or_si128(second, fold), w),
                                       _mm_cmpeq_epi8(_mm_or_si128(third, fold), s));
    for (auto mask = static_cast<unsigned>(_mm_movemask_epi8(hits)); mask != 0; mask &= mask - 1) {
      FileCandidate(begin, static_cast<uint32_t>(i + __builtin_ctz(mask)), letters, found);
    }
  }
#else
  (void)begin, (void)last_start, (void)letters, (void)found;
#endif
  return i;
}

#if defined(PELLUCID_HAVE_AVX2_PATH)
// The same test as CollectBlocks, 32 positions at a time, on processors
// that have AVX2. Starts at `from` (a multiple of 16 where the 16-wide
// blocks would go on) and returns where it stopped.
__attribute__((target("avx2"))) size_t CollectWideBlocks(
    const uint8_t* begin, size_t from, size_t last_start, const LetterTable& letters,
    std::vector<std::vector<uint32_t>>& found) {
  const __m256i fold = _mm256_set1_epi8(0x20);
  const __m256i w = _mm256_set1_epi8('w');
  const __m256i s = _mm256_set1_epi8('s');
  size_t i = from;
  // A block reads begin[i + 1 .. i + 33], all before begin + last_start + 2.
  for (; i + 32 <= last_start; i += 32) {
    const __m256i second = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(begin + i + 1));
    const __m256i third = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(begin + i + 2));
    const __m256i hits = _mm256_and_si256(_mm256_cmpeq_epi8(_mm256_or_si256(second, fold), w),
                                          _mm256_cmpeq_epi8(_mm256_or_si256(third, fold), s));
    for (auto mask = static_cast<uint32_t>(_mm256_movemask_epi8(hits)); mask != 0;
         mask &= mask - 1) {
      FileCandidate(begin, static_cast<uint32_t>(i + __builtin_ctz(mask)), letters, found);
    }
  }
  return i;
}

bool HasAvx2() {
  static const bool has = __builtin_cpu_supports("avx2");
  return has;
}
#endif

}  // namespace

const uint8_t* FindSignature(const uint8_t* from, const char* signature, const uint8_t* end,
                             const SearchOptions& options) {
  if (from == nullptr || end - from < 3) return nullptr;
  const auto upper = static_cast<uint8_t>(signature[0]);
  const uint8_t lower = upper | 0x20;
  const uint8_t second = static_cast<uint8_t>(signature[1]) | 0x20;
  const uint8_t third = static_cast<uint8_t>(signature[2]) | 0x20;
  const uint8_t* last_start = end - 2;  // a match must leave room for three bytes
  // memchr for each case of the first letter; the nearer hit is the candidate.
  const uint8_t* next_upper = Next(from, last_start, upper, options);
  const uint8_t* next_lower = Next(from, last_start, lower, options);
  while (next_upper < last_start || next_lower < last_start) {
    const bool upper_first = next_upper < next_lower;
    const uint8_t* p = upper_first ? next_upper : next_lower;
    if (SameLetter(p[1], second) && SameLetter(p[2], third)) return p;
    if (upper_first) {
      next_upper = Next(p + 1, last_start, upper, options);
    } else {
      next_lower = Next(p + 1, last_start, lower, options);
    }
  }
  return nullptr;
}

std::vector<std::vector<uint32_t>> FindSignatureCandidates(const uint8_t* begin, const uint8_t* end,
                                                           std::string_view first_letters,
                                                           const SearchOptions& options) {
  std::vector<std::vector<uint32_t>> found(first_letters.size());
  if (begin == nullptr || end - begin < 3) return found;
  const auto size = static_cast<size_t>(end - begin);
  ReportWork(options, size);
  const LetterTable letters = MakeLetterTable(first_letters);
  const size_t last_start = size - 2;  // a signature needs three bytes
  size_t done = 0;
#if defined(PELLUCID_HAVE_AVX2_PATH)
  if (options.wide_blocks && HasAvx2())
    done = CollectWideBlocks(begin, 0, last_start, letters, found);
#endif
  done = CollectBlocks(begin, done, last_start, letters, found);
  CollectPlain(begin, done, last_start, letters, found);
  return found;
}

}  // namespace pellucid
