// ParseSwfHeader on arbitrary bytes: the input is the region from the
// candidate to its end, copied into a buffer of exactly its size so that
// AddressSanitizer catches any read past the end. The image size for the
// length test is the input size.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>

#include "core/swf_header.h"
#include "fuzz/scan/fuzz_check.h"

namespace {

using pellucid::fuzz::Require;

void CheckAccepted(const uint8_t* candidate, const pellucid::embed_headinf& record,
                   const pellucid::InflatedBody& inflated) {
  Require(record.version >= 1 && record.version <= 127, "version in 1..127");
  Require(record.file_length > 0, "positive declared length");
  Require(record.x_min < record.x_max && record.y_min < record.y_max, "non-empty rectangle");
  Require(record.rect_bits <= 31, "rectangle width in 0..31");
  Require(record.frame_rate >= 0 && record.frame_rate <= 255, "frame rate in 0..255");
  Require(record.frame_count >= 0 && record.frame_count <= 65535, "frame count in 0..65535");
  const bool compressed = candidate[0] == 'C' || candidate[0] == 'c';
  Require(record.compressed == (compressed ? 1u : 0u), "compressed flag from the first letter");
  if (compressed) {
    Require(record.body != nullptr && record.body == inflated.get(), "inflated body owned");
    Require(record.body_length <= static_cast<uint32_t>(record.file_length),
            "inflated body within the declared length");
  } else {
    Require(record.body == candidate + 8, "body in place");
    Require(!inflated, "nothing inflated for an uncompressed movie");
  }
}

void CheckRejected(const uint8_t* candidate, size_t size, const pellucid::embed_headinf& record,
                   const pellucid::InflatedBody& inflated) {
  Require(!inflated, "no inflated body kept after a rejection");
  const bool compressed = size >= 8 && (candidate[0] == 'C' || candidate[0] == 'c');
  if (compressed && record.compressed == 1) {
    Require(record.body == nullptr && record.body_length == 0, "rejected body cleared");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0 || size > UINT32_MAX) return 0;
  // Exactly `size` bytes on the heap: one byte more read is an overflow.
  std::unique_ptr<uint8_t[]> region(new uint8_t[size]);
  std::copy(data, data + size, region.get());
  const uint8_t* candidate = region.get();

  pellucid::embed_headinf record;
  pellucid::InflatedBody inflated;
  if (pellucid::ParseSwfHeader(candidate, candidate + size, static_cast<uint32_t>(size), record,
                               inflated)) {
    CheckAccepted(candidate, record, inflated);
  } else {
    CheckRejected(candidate, size, record, inflated);
  }
  return 0;
}
