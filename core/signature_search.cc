#include "core/signature_search.h"

#include <cstring>

namespace pellucid {
namespace {

// Setting bit 5 folds an ASCII letter to lower case; for a letter, only its
// two cases fold to the same value.
inline bool SameLetter(uint8_t byte, uint8_t lower) {
  return (byte | 0x20) == lower;
}

const uint8_t* Next(const uint8_t* from, const uint8_t* end, uint8_t value) {
  if (from >= end) return end;
  const void* found = std::memchr(from, value, static_cast<size_t>(end - from));
  return found ? static_cast<const uint8_t*>(found) : end;
}

}  // namespace

const uint8_t* FindSignature(const uint8_t* from, const char* signature, const uint8_t* end) {
  if (from == nullptr || end - from < 3) return nullptr;
  const auto upper = static_cast<uint8_t>(signature[0]);
  const uint8_t lower = upper | 0x20;
  const uint8_t second = static_cast<uint8_t>(signature[1]) | 0x20;
  const uint8_t third = static_cast<uint8_t>(signature[2]) | 0x20;
  const uint8_t* last_start = end - 2;  // a match must leave room for three bytes
  // memchr for each case of the first letter; the nearer hit is the candidate.
  const uint8_t* next_upper = Next(from, last_start, upper);
  const uint8_t* next_lower = Next(from, last_start, lower);
  while (next_upper < last_start || next_lower < last_start) {
    const bool upper_first = next_upper < next_lower;
    const uint8_t* p = upper_first ? next_upper : next_lower;
    if (SameLetter(p[1], second) && SameLetter(p[2], third)) return p;
    if (upper_first) {
      next_upper = Next(p + 1, last_start, upper);
    } else {
      next_lower = Next(p + 1, last_start, lower);
    }
  }
  return nullptr;
}

}  // namespace pellucid
