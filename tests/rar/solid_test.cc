// Solid archives: members continue the decoder state of the one before.
#include <gtest/gtest.h>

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
