// ZipArchive on arbitrary bytes, copied into a buffer of exactly their size
// so that AddressSanitizer catches any read past them: every member listed
// is read with a small limit, and what comes back keeps the promises the
// reader makes.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "core/zip_archive.h"
#include "fuzz/scan/fuzz_check.h"

namespace {

using pellucid::fuzz::Require;

constexpr uint64_t kLimit = 1 << 20;
// A central directory entry takes at least 46 bytes.
constexpr size_t kSmallestEntry = 46;

void CheckRead(pellucid::ZipArchive& archive, size_t index) {
  const pellucid::ZipMember member = archive.members()[index];
  std::vector<uint8_t> out(3, 0xEE);
  uint64_t inflated = UINT64_MAX;
  const pellucid::ZipRead result = archive.Read(index, kLimit, out, &inflated);
  Require(out.size() <= kLimit, "no more than the limit held");
  Require(inflated >= out.size(), "every byte held was produced");
  switch (result) {
    case pellucid::ZipRead::kOk:
      Require(out.size() == member.uncompressed_size, "a sound member has its claimed size");
      break;
    case pellucid::ZipRead::kOverLimit:
      Require(out.size() == kLimit && inflated > kLimit, "over the limit: the limit kept");
      break;
    case pellucid::ZipRead::kUnsupported:
      Require(out.empty() && inflated == 0, "nothing read from an unsupported member");
      break;
    case pellucid::ZipRead::kDamaged:
      break;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::unique_ptr<uint8_t[]> bytes(new uint8_t[size == 0 ? 1 : size]);
  std::copy(data, data + size, bytes.get());
  std::optional<pellucid::ZipArchive> archive = pellucid::ZipArchive::Open(bytes.get(), size);
  if (!archive) return 0;
  Require(archive->members().size() <= size / kSmallestEntry, "members only from real entries");
  for (size_t i = 0; i < archive->members().size(); ++i) CheckRead(*archive, i);
  return 0;
}
