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
                   const pellucid::MovieBytes& bytes) {
  Require(record.version >= 1 && record.version <= 127, "version in 1..127");
  Require(record.file_length > 0, "positive declared length");
  Require(record.x_min < record.x_max && record.y_min < record.y_max, "non-empty rectangle");
  Require(record.rect_bits <= 31, "rectangle width in 0..31");
  Require(record.frame_rate >= 0 && record.frame_rate <= 255, "frame rate in 0..255");
  Require(record.frame_count >= 0 && record.frame_count <= 65535, "frame count in 0..65535");
  const bool compressed = candidate[0] == 'C' || candidate[0] == 'c';
  Require(record.compressed == (compressed ? 1u : 0u), "compressed flag from the first letter");
  Require(bytes.start == candidate, "movie starts at the candidate");
  if (compressed) {
    Require(bytes.body != nullptr && bytes.body == bytes.inflated.get(), "inflated body owned");
    Require(bytes.body_length <= static_cast<uint32_t>(record.file_length),
            "inflated body within the declared length");
  } else {
    Require(bytes.body == candidate + 8, "body in place");
    Require(!bytes.inflated, "nothing inflated for an uncompressed movie");
  }
}

void CheckRejected(const pellucid::MovieBytes& bytes) {
  Require(!bytes.inflated, "no inflated body kept after a rejection");
  Require(bytes.start == nullptr && bytes.body == nullptr && bytes.body_length == 0,
          "rejected bytes cleared");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0 || size > UINT32_MAX) return 0;
  // Exactly `size` bytes on the heap: one byte more read is an overflow.
  std::unique_ptr<uint8_t[]> region(new uint8_t[size]);
  std::copy(data, data + size, region.get());
  const uint8_t* candidate = region.get();

  pellucid::embed_headinf record;
  pellucid::MovieBytes bytes;
  if (pellucid::ParseSwfHeader(candidate, candidate + size, static_cast<uint32_t>(size), record,
                               bytes)) {
    CheckAccepted(candidate, record, bytes);
  } else {
    CheckRejected(bytes);
  }
  return 0;
}
