// Test-only: canonical Huffman codes as the RAR 2.0 stream uses them.
#pragma once

#include <cstdint>
#include <vector>

namespace pellucid::rar_writer {

// Code lengths (0 = unused, at most max_length) for the given symbol
// frequencies. A single used symbol gets length 1.
std::vector<uint8_t> CodeLengthsFromFrequencies(const std::vector<uint64_t>& frequencies,
                                                uint32_t max_length = 15);

// Canonical codes for the lengths: by length, then by symbol value.
struct CanonicalCode {
  uint32_t code = 0;
  uint32_t length = 0;
};
std::vector<CanonicalCode> CanonicalCodes(const std::vector<uint8_t>& lengths);

}  // namespace pellucid::rar_writer
