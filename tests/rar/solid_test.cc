// Solid archives: members continue the decoder state of the one before.
#include <gtest/gtest.h>

#include <functional>

#include "rar/rar_state.h"
#include "tests/rar/rar_test_support.h"

namespace pellucid::rar_test {
namespace {

using rar_writer::MemberInput;
using rar_writer::Rar20Encoder;

// Later members repeat text of earlier ones, so their matches reach back
// into the previous members' bytes; every member starts with tables sent at
// the previous member's end.
TEST(RarSolidTest, EveryMemberOfASolidArchiveExtracts) {
  Bytes text = TextBytes(40000, 31);
  Bytes wave;
  for (int i = 0; i < 5000; ++i) wave.push_back(static_cast<uint8_t>(128 + (i * 7) % 40));
  std::vector<MemberInput> members = {{"one.txt", text},
                                      {"two.wav", wave, true, 2},
                                      {"three.txt", text},
                                      {"stored.txt", ToBytes("as is"), false},
                                      {"four.txt", Bytes(text.begin() + 100, text.begin() + 9000)}};
  ArchiveFile archive(rar_writer::BuildArchiveFromMembers(members, true));
  for (const MemberInput& member : members) {
    SCOPED_TRACE(member.name);
    Extraction extraction = archive.Extract(member.name);
    EXPECT_EQ(extraction.result, 1);
    EXPECT_TRUE(extraction.data == member.data);
  }
}

// A continuing member that keeps the running tables (no table read between
// the members), and members whose last match runs past their end.
TEST(RarSolidTest, ContinuingMemberMayKeepTheRunningTables) {
  Rar20Encoder encoder;
  encoder.BeginMember(false);
  encoder.BeginLzBlock();
  Bytes first = TextBytes(3000, 32);
  encoder.CompressLz(first);
  encoder.BeginMember(true);
  Bytes second = TextBytes(2000, 32);  // same text again: long matches into member one
  encoder.CompressLz(second);
  std::vector<Bytes> packed = encoder.Finish();

  rar_writer::ArchiveLayout layout;
  layout.solid = true;
  for (int i = 0; i < 2; ++i) {
    rar_writer::ArchiveBlock block;
    block.file.name.assign(1, i == 0 ? 'a' : 'b');
    block.file.method = 0x33;
    block.file.flags = i == 0 ? 0 : 0x0010;
    block.file.packed = packed[i];
    block.file.unp_size = encoder.unpacked_sizes()[i];
    layout.blocks.push_back(block);
  }
  ArchiveFile archive(rar_writer::BuildArchive(layout));
  EXPECT_TRUE(archive.Extract("a").data == first);
  EXPECT_TRUE(archive.Extract("b").data == second);
}

// Trailing tables that lie across the input buffer's refill point (8 KiB)
// are still read at the member's end and serve the next member.
TEST(RarSolidTest, TrailingTablesReachTheNextMemberAtEveryBufferOffset) {
  Bytes second = TextBytes(500, 34);
  for (size_t size = 7900; size <= 8300; size += 9) {
    SCOPED_TRACE(size);
    Bytes first = RandomBytes(size, static_cast<uint32_t>(size));
    ArchiveFile archive(
        rar_writer::BuildArchiveFromMembers({{"a", first}, {"b", second}}, /*solid=*/true));
    ASSERT_TRUE(archive.Extract("b").data == second);
  }
}

// A member that does not continue the solid stream starts from a clean
// state even though the member in front of it was decoded in the same walk:
// a cleared window, no recent distances, no last match. The first member
// leaves non-zero bytes in the window, recent distance 3 and a last match
// of 5 bytes at distance 3; the second (fresh) member would read each of
// them. Run through both decoding paths.
TEST(RarSolidTest, FreshMemberStartsFromACleanState) {
  struct Case {
    const char* name;
    std::function<void(Rar20Encoder&)> second;
  } cases[] = {
      {"window cleared",
       [](Rar20Encoder& e) {
         e.Literal('a');
         // Wholly before the member's first byte: window positions 601 on,
         // where the first member's bytes stood.
         e.Match(40, kRarWindowSize - 600);
         e.Match(30, 45);  // from before the start into the member
       }},
      {"recent distances cleared",
       [](Rar20Encoder& e) {
         for (uint8_t b : ToBytes("abcdefgh")) e.Literal(b);
         e.RecentMatch(0, 6);  // distance 0, not the first member's 3
       }},
      {"last match cleared",
       [](Rar20Encoder& e) {
         e.Literal('a');
         e.RepeatLastMatch();  // repeats nothing, not the first member's match
         e.Literal('b');
       }},
  };
  for (const Case& c : cases) {
    Rar20Encoder encoder;
    encoder.BeginMember(false);
    encoder.BeginLzBlock();
    encoder.CompressLz(RandomBytes(2000, 51));
    encoder.Match(5, 3);
    encoder.BeginMember(false);
    encoder.BeginLzBlock();
    c.second(encoder);
    encoder.CompressLz(TextBytes(600, 52));  // long enough for direct decoding
    const std::vector<Bytes> packed = encoder.Finish();
    const Bytes expected(encoder.output().begin() + encoder.unpacked_sizes()[0],
                         encoder.output().end());
    rar_writer::ArchiveLayout layout;
    layout.solid = true;
    for (size_t i = 0; i < 2; ++i) {
      rar_writer::ArchiveBlock block;
      block.file.name = i == 0 ? "first" : "second";
      block.file.method = 0x33;
      block.file.packed = packed[i];
      block.file.unp_size = encoder.unpacked_sizes()[i];
      layout.blocks.push_back(block);
    }
    ArchiveFile archive(rar_writer::BuildArchive(layout));
    for (bool direct : {true, false}) {
      SCOPED_TRACE(::testing::Message() << c.name << (direct ? ", direct" : ", window"));
      rar_read_options options;
      options.direct_output = direct;
      const Extraction extraction = archive.Extract("second", options);
      EXPECT_EQ(extraction.result, 1);
      EXPECT_EQ(extraction.data, expected);
    }
  }
}

// Without the solid flag the members in front are passed over, so the one
// that continues their stream gets a window that was never filled.
TEST(RarSolidTest, NonSolidArchivePassesOverMembersInFront) {
  rar_writer::ArchiveLayout layout;
  for (uint8_t version : {30, 10, 20}) {
    rar_writer::ArchiveBlock block;
    block.file.name = std::to_string(version);
    block.file.method = 0x33;
    block.file.unp_ver = version;
    block.file.packed = Bytes(20, 0xAB);
    block.file.unp_size = 5;
    layout.blocks.push_back(block);
  }
  Rar20Encoder encoder;
  encoder.BeginMember(false);
  encoder.BeginLzBlock();
  encoder.CompressLz(ToBytes("last member"));
  layout.blocks.back().file.packed = encoder.Finish().front();
  layout.blocks.back().file.unp_size = 11;
  ArchiveFile archive(rar_writer::BuildArchive(layout));
  EXPECT_EQ(archive.Extract("20").data, ToBytes("last member"));
  layout.solid = true;
  ArchiveFile solid(rar_writer::BuildArchive(layout));
  EXPECT_EQ(solid.Extract("20").result, 0);  // unp_ver 30 in front must be decoded
}

}  // namespace
}  // namespace pellucid::rar_test
