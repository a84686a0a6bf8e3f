#include "core/signature_search.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <random>
#include <string_view>
#include <vector>

namespace pellucid {
namespace {

// The positions that repeated FindSignature calls give, resuming three
// bytes after each candidate as the scan always did.
std::vector<uint32_t> OneByOne(const uint8_t* begin, const uint8_t* end, const char* signature) {
  std::vector<uint32_t> offsets;
  for (const uint8_t* p = FindSignature(begin, signature, end); p;
       p = FindSignature(p + 3, signature, end)) {
    offsets.push_back(static_cast<uint32_t>(p - begin));
  }
  return offsets;
}

// Bytes drawn mostly from the signature letters in both cases, their
// neighbours under case folding (bit 5, bit 7) and a poison byte, so that
// hits, near misses and overlaps are dense.
std::vector<uint8_t> DenseLetters(size_t size, uint32_t seed) {
  static constexpr uint8_t kAlphabet[] = {'F', 'f', 'C',  'c',  'Z',  'z',         'W',  'w',
                                          'S', 's', 0xD7, 0xF7, 0xD3, 0x46 ^ 0x80, 0xA5, 0x00};
  std::mt19937 random(seed);
  std::vector<uint8_t> bytes(size);
  for (auto& byte : bytes) byte = kAlphabet[random() % sizeof kAlphabet];
  return bytes;
}

// Runs each test with the widest blocks the processor has, then with the
// 16-byte blocks alone.
class SignatureSearchTest : public ::testing::TestWithParam<bool> {
 protected:
  std::vector<std::vector<uint32_t>> Candidates(const uint8_t* begin, const uint8_t* end,
                                                std::string_view first_letters) const {
    SearchOptions options;
    options.wide_blocks = GetParam();
    return FindSignatureCandidates(begin, end, first_letters, options);
  }
};

INSTANTIATE_TEST_SUITE_P(Blocks, SignatureSearchTest, ::testing::Values(true, false));

TEST_P(SignatureSearchTest, OnePassFindsWhatTheSearchFromEachCandidateFinds) {
  const std::vector<uint8_t> buffer = DenseLetters(4096 + 64, 7);
  // Every start alignment and many lengths, so both the block loop and the
  // byte loop at the end meet hits at every position of a block.
  for (size_t start = 0; start < 33; ++start) {
    for (size_t length = 0; length < 200; length += (length < 40 ? 1 : 13)) {
      const uint8_t* begin = buffer.data() + start;
      const uint8_t* end = begin + length;
      const auto found = Candidates(begin, end, "FCZ");
      ASSERT_EQ(found.size(), 3u);
      EXPECT_EQ(found[0], OneByOne(begin, end, "FWS")) << start << "+" << length;
      EXPECT_EQ(found[1], OneByOne(begin, end, "CWS")) << start << "+" << length;
      EXPECT_EQ(found[2], OneByOne(begin, end, "ZWS")) << start << "+" << length;
    }
  }
  const auto whole = Candidates(buffer.data(), buffer.data() + buffer.size(), "CF");
  EXPECT_EQ(whole[0], OneByOne(buffer.data(), buffer.data() + buffer.size(), "CWS"));
  EXPECT_EQ(whole[1], OneByOne(buffer.data(), buffer.data() + buffer.size(), "FWS"));
  EXPECT_FALSE(whole[0].empty());
}

TEST_P(SignatureSearchTest, NeverReadsPastTheEnd) {
  // "FW" at the very end: a signature would need the byte after the buffer,
  // which ASan would report if it were read.
  for (size_t size : {2u, 3u, 17u, 18u, 19u, 33u, 34u, 35u, 65u}) {
    std::vector<uint8_t> bytes(size, 'S');
    bytes[size - 2] = 'F';
    bytes[size - 1] = 'W';
    const auto exact = std::make_unique<uint8_t[]>(size);
    std::copy(bytes.begin(), bytes.end(), exact.get());
    const auto found = Candidates(exact.get(), exact.get() + size, "F");
    EXPECT_TRUE(found[0].empty()) << size;
  }
}

TEST_P(SignatureSearchTest, FindsASignatureExactlyWhenItLiesWhollyInTheRange) {
  // One "FWS" at every start from 0 to just past the range, in ranges of
  // every size from 0 to 70, so it ends in each block position and in the
  // byte loop. The bytes past the range hold the rest of the signature
  // and more "WS": a search that reads past the end completes a signature.
  constexpr size_t kPast = 40;
  for (size_t size = 0; size <= 70; ++size) {
    for (size_t start = 0; start <= size; ++start) {
      std::vector<uint8_t> bytes(size + kPast);
      for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = i < size ? '.' : "WS"[(i - size) % 2];
      const char kSignature[] = "FWS";
      for (size_t i = 0; i < 3 && start + i < bytes.size(); ++i)
        bytes[start + i] = static_cast<uint8_t>(kSignature[i]);
      const auto found = Candidates(bytes.data(), bytes.data() + size, "F");
      const std::vector<uint32_t> expected =
          start + 3 <= size ? std::vector<uint32_t>{static_cast<uint32_t>(start)}
                            : std::vector<uint32_t>{};
      EXPECT_EQ(found[0], expected) << "signature at " << start << " of " << size;
    }
  }
}

}  // namespace
}  // namespace pellucid
