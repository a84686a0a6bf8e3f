// The split of a batch among runs on different machines: they agree only if
// the hash and the share of a path never change.
#include "cli/shard.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/utf.h"

namespace pellucid::cli {
namespace {

constexpr bool kWindows = std::filesystem::path::preferred_separator == L'\\';

TEST(ShardTest, HashIsFnv1a64) {
  // The published test vectors of FNV-1a, 64 bits.
  EXPECT_EQ(Fnv1a64(""), 0xcbf29ce484222325u);
  EXPECT_EQ(Fnv1a64("a"), 0xaf63dc4c8601ec8cu);
  EXPECT_EQ(Fnv1a64("foobar"), 0x85944171f73967e8u);
}

// Machines that split one list must put each path in the same share, this
// version of the program and the next: a changed hash or share fails here.
TEST(ShardTest, AFixedPathHasAFixedShare) {
  const struct {
    const char* utf8;
    uint32_t count, share;
  } cases[] = {
      {"collection/game.exe", 8, 7},
      {"collection/game.exe", 3, 3},  // the same path among fewer shares
      {"archive/disc1/game.exe", 16, 8},
      {"archive/disc1/game.exe", 1000, 304},
      {"映画/Ωμέγα.exe", 16, 15},  // hashed as UTF-8
      {"anything", 1, 1},          // one share: the whole batch
  };
  for (const auto& c : cases)
    EXPECT_EQ(ShareOf(PathFromUtf8(c.utf8), c.count), c.share) << c.utf8 << " of " << c.count;
}

TEST(ShardTest, WindowsSeparatorsCountAsSlashes) {
  const auto slashes = PathFromUtf8("archive/disc1/game.exe");
  const auto backslashes = PathFromUtf8("archive\\disc1\\game.exe");
  if constexpr (kWindows) {
    EXPECT_EQ(ShareOf(backslashes, 1000), 304u);
  } else {
    // A backslash is an ordinary character of a POSIX name.
    EXPECT_NE(ShareOf(backslashes, 1000), ShareOf(slashes, 1000));
  }
}

TEST(ShardTest, NamesThatAreNotUtf8KeepTheirBytes) {
  if constexpr (kWindows) GTEST_SKIP() << "Windows names are UTF-16, never stray bytes";
  // Hashed as its bytes: U+FFFD in place of 0xFF would give share 8.
  EXPECT_EQ(ShareOf(PathFromUtf8("bad\xff.exe"), 16), 12u);
}

TEST(ShardTest, EachInputIsInExactlyOneShare) {
  std::vector<std::filesystem::path> paths;
  for (int folder = 0; folder < 20; ++folder)
    for (int file = 0; file < 50; ++file)
      paths.push_back(
          PathFromUtf8("disc" + std::to_string(folder) + "/game" + std::to_string(file) + ".exe"));
  for (const uint32_t count : {1u, 2u, 3u, 7u, 16u}) {
    std::vector<size_t> sizes(count + 1);
    for (const auto& path : paths) {
      int shares = 0;
      for (uint32_t number = 1; number <= count; ++number) {
        if (InShard(path, {number, count})) {
          ++shares;
          ++sizes[number];
        }
      }
      EXPECT_EQ(shares, 1) << path << " of " << count;
    }
    // 1000 names spread over at most 16 shares leave none empty.
    for (uint32_t number = 1; number <= count; ++number)
      EXPECT_GT(sizes[number], 1000 / count / 2) << number << "/" << count;
  }
}

TEST(ShardTest, ParsesKOfN) {
  const struct {
    const char* text;
    bool valid;
    uint32_t number, count;
  } cases[] = {
      {"1/1", true, 1, 1},
      {"3/8", true, 3, 8},
      {"8/8", true, 8, 8},
      {"4294967295/4294967295", true, 4294967295u, 4294967295u},
      {"0/8", false, 0, 0},
      {"9/8", false, 0, 0},
      {"1/0", false, 0, 0},
      {"8", false, 0, 0},
      {"/8", false, 0, 0},
      {"1/", false, 0, 0},
      {"", false, 0, 0},
      {"a/b", false, 0, 0},
      {"-1/8", false, 0, 0},
      {"+1/8", false, 0, 0},
      {" 1/8", false, 0, 0},
      {"1/8 ", false, 0, 0},
      {"1/8/2", false, 0, 0},
      {"1.5/8", false, 0, 0},
      {"1/4294967296", false, 0, 0},  // beyond 32 bits
  };
  for (const auto& c : cases) {
    const auto shard = ParseShard(c.text);
    ASSERT_EQ(shard.has_value(), c.valid) << '"' << c.text << '"';
    if (!shard) continue;
    EXPECT_EQ(shard->number, c.number) << c.text;
    EXPECT_EQ(shard->count, c.count) << c.text;
  }
}

}  // namespace
}  // namespace pellucid::cli
