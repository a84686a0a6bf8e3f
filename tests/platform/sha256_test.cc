/*
 * Checks Sha256 against known digests, with Hex turning the result of Finish into text to compare.
 * Each message passes through two objects, one fed by a single Update and one in pieces.
 */
#include "platform/sha256.h"

#include <gtest/gtest.h>

#include <string>

namespace pellucid {
namespace {

std::string Hex(const std::array<uint8_t, 32>& digest) {
  std::string text;
  for (const uint8_t byte : digest) {
    // The high half comes first, so 0xba gives "ba".
    text += "0123456789abcdef"[byte >> 4];
    text += "0123456789abcdef"[byte & 15];
  }
  return text;
}

std::span<const uint8_t> Bytes(std::string_view text) {
  // The span only views the text, which must outlive it.
  return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

// The same digest whether the bytes come at once or in pieces.
TEST(Sha256Test, DigestOfBytesGivenAtOnceOrInPieces) {
  const struct {
    std::string text;
    const char* digest;
  } cases[] = {
      {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
      {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
      {std::string(1000000, 'a'),
       "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
  };
  for (const auto& c : cases) {
    Sha256 whole;
    whole.Update(Bytes(c.text));
    EXPECT_EQ(Hex(whole.Finish()), c.digest) << c.text.size();
    Sha256 pieces;
    // 4093 is no multiple of the 64-byte SHA-256 block, so pieces end inside blocks. The empty
    // text gets no Update here.
    for (size_t at = 0; at < c.text.size(); at += 4093)
      pieces.Update(Bytes(std::string_view(c.text).substr(at, 4093)));
    EXPECT_EQ(Hex(pieces.Finish()), c.digest) << c.text.size();
  }
}

}  // namespace
}  // namespace pellucid
