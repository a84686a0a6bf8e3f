// rar_extract_members: one walk that extracts each chosen member at its own
// position, checks its CRC-32, and holds memory to what members really hold.
#include <gtest/gtest.h>
#include <malloc.h>

#include <cstdlib>

#include "rar/rar_reader.h"
#include "tests/rar/rar_test_support.h"

namespace pellucid::rar_test {
namespace {

// The size of the heap block at `data`, which may exceed what was asked for.
size_t AllocatedSize(void* data) {
#ifdef _WIN32
  return _msize(data);
#else
  return malloc_usable_size(data);
#endif
}

using rar_writer::ArchiveBlock;
using rar_writer::ArchiveLayout;
using rar_writer::MemberInput;

ArchiveBlock StoredBlock(const std::string& name, const Bytes& data) {
  ArchiveBlock block;
  block.file.name = name;
  block.file.packed = data;
  block.file.unp_size = static_cast<uint32_t>(data.size());
  block.file.file_crc = rar_writer::Crc32(data.data(), data.size());
  return block;
}

// Names that the lookup rule of rar_extract_member takes for one another.
TEST(RarMemberWalkTest, MembersWithAlikeNamesKeepTheirOwnBytes) {
  const std::vector<MemberInput> members = {{"Movie.swf", TextBytes(3000, 1)},
                                            {"movie.swf", TextBytes(4000, 2)},
                                            {"a/b.swf", RandomBytes(700, 3), false},
                                            {"a_b.swf", TextBytes(5000, 4)}};
  for (const bool solid : {false, true}) {
    SCOPED_TRACE(solid ? "solid" : "normal");
    ArchiveFile archive(rar_writer::BuildArchiveFromMembers(members, solid));
    const std::vector<Walked> walked = WalkAll(archive.path());
    ASSERT_EQ(walked.size(), members.size());
    for (size_t i = 0; i < members.size(); ++i) {
      EXPECT_EQ(walked[i].name, members[i].name);
      EXPECT_EQ(walked[i].index, i);
      EXPECT_EQ(walked[i].outcome, RAR_MEMBER_SOUND);
      EXPECT_TRUE(walked[i].data == members[i].data) << i;
    }
  }
}

// One walk decodes its members into one reused output buffer, and the
// window receives a directly decoded member's bytes only when a later member
// needs them: both decoding paths hand out every member alike, with a large
// member before smaller ones, a stored member between compressed ones
// (which continue the solid stream across it) and members passed over.
TEST(RarMemberWalkTest, DirectAndWindowPathsHandOutTheSameMembers) {
  Bytes large = RandomBytes(300000, 11);
  const Bytes text = TextBytes(800000, 12);
  large.insert(large.end(), text.begin(), text.end());
  Bytes echo(large.begin() + 1000, large.begin() + 41000);  // matches back into "large"
  const Bytes tail = TextBytes(9000, 13);
  echo.insert(echo.end(), tail.begin(), tail.end());
  const std::vector<MemberInput> members = {{"large.swf", large},
                                            {"small.swf", TextBytes(5000, 14)},
                                            {"stored.swf", RandomBytes(70000, 15), false},
                                            {"skipped.txt", RandomBytes(20000, 16)},
                                            {"echo.swf", echo}};
  const auto swf_only = [](const rar_member_entry& entry) {
    return std::string(entry.name).ends_with(".swf") ? RAR_EXTRACT_MEMBER : RAR_SKIP_MEMBER;
  };
  for (const bool solid : {false, true}) {
    SCOPED_TRACE(solid ? "solid" : "normal");
    const Bytes archive = rar_writer::BuildArchiveFromMembers(members, solid);
    rar_read_options window_path;
    window_path.direct_output = false;
    const std::vector<Walked> direct = WalkBytes(archive, {}, swf_only);
    const std::vector<Walked> windowed = WalkBytes(archive, window_path, swf_only);
    ASSERT_EQ(direct.size(), 4u);
    EXPECT_TRUE(direct == windowed);
    for (const Walked& walked : direct) {
      EXPECT_EQ(walked.outcome, RAR_MEMBER_SOUND) << walked.name;
      EXPECT_TRUE(walked.data == members[walked.index].data) << walked.name;
    }
  }
}

// Only chosen members are handed out; a solid archive still decodes the
// ones passed over, so the members after them come out right.
TEST(RarMemberWalkTest, PassedOverMembersStillFeedASolidStream) {
  const std::vector<MemberInput> members = {
      {"a.txt", TextBytes(6000, 5)}, {"b.swf", TextBytes(7000, 5)}, {"c.txt", TextBytes(800, 6)}};
  ArchiveFile archive(rar_writer::BuildArchiveFromMembers(members, /*solid=*/true));
  const auto walked = WalkAll(archive.path(), [](const rar_member_entry& entry) {
    return std::string(entry.name) == "b.swf" ? RAR_EXTRACT_MEMBER : RAR_SKIP_MEMBER;
  });
  ASSERT_EQ(walked.size(), 1u);
  EXPECT_EQ(walked[0].index, 1u);
  EXPECT_TRUE(walked[0].data == members[1].data);
}

// A member whose bytes do not come out whole and matching their CRC-32 is
// handed out (it may be partly usable) but marked damaged.
TEST(RarMemberWalkTest, MembersFailingTheirCrcAreMarkedDamaged) {
  ArchiveLayout layout;
  layout.blocks.push_back(StoredBlock("sound", ToBytes("all there")));
  layout.blocks.push_back(StoredBlock("wrong crc", ToBytes("changed")));
  layout.blocks.back().file.file_crc ^= 1;
  layout.blocks.push_back(StoredBlock("cut short", ToBytes("twelve bytes")));
  layout.blocks.back().file.unp_size = 20;  // the CRC is of the 12 bytes that are there
  ArchiveFile archive(rar_writer::BuildArchive(layout));
  const auto walked = WalkAll(archive.path());
  ASSERT_EQ(walked.size(), 3u);
  EXPECT_EQ(walked[0].outcome, RAR_MEMBER_SOUND);
  EXPECT_EQ(walked[1].outcome, RAR_MEMBER_DAMAGED);
  EXPECT_EQ(walked[1].data, ToBytes("changed"));
  EXPECT_EQ(walked[2].outcome, RAR_MEMBER_DAMAGED);
  EXPECT_EQ(walked[2].data, ToBytes("twelve bytes"));

  // One packed byte of the middle member of a solid archive changed.
  rar_writer::Rar20Encoder encoder;
  ArchiveLayout solid;
  solid.solid = true;
  for (int i = 0; i < 3; ++i) {
    const Bytes text = TextBytes(4000, 7 + i);
    encoder.BeginMember(i > 0);
    if (i == 0) encoder.BeginLzBlock();
    encoder.CompressLz(text);
    solid.blocks.push_back(StoredBlock(std::string(1, static_cast<char>('a' + i)), text));
    solid.blocks.back().file.method = 0x33;
    solid.blocks.back().file.flags = i > 0 ? 0x0010 : 0;
  }
  const std::vector<Bytes> packed = encoder.Finish();
  for (int i = 0; i < 3; ++i) solid.blocks[i].file.packed = packed[i];
  solid.blocks[1].file.packed[packed[1].size() / 2] ^= 0x10;
  const auto damaged = WalkAll(ArchiveFile(rar_writer::BuildArchive(solid)).path());
  ASSERT_GE(damaged.size(), 2u);
  EXPECT_EQ(damaged[0].outcome, RAR_MEMBER_SOUND);
  EXPECT_EQ(damaged[1].name, "b");
  EXPECT_EQ(damaged[1].outcome, RAR_MEMBER_DAMAGED);
}

TEST(RarMemberLimitTest, DefaultLimitIs512MiB) {
  EXPECT_EQ(rar_read_options{}.member_limit, 512u << 20);
}

// A member above the limit is refused before anything is allocated for it;
// one at the limit is extracted.
TEST(RarMemberLimitTest, MembersAboveTheLimitAreRefused) {
  ArchiveLayout layout;
  layout.blocks.push_back(StoredBlock("at", Bytes(1000, 'a')));
  layout.blocks.push_back(StoredBlock("above", Bytes(1001, 'b')));
  layout.blocks.push_back(StoredBlock("claims 4 GiB", Bytes(25, 'c')));
  layout.blocks.back().file.unp_size = 0xFFFFFFF0;
  ArchiveFile archive(rar_writer::BuildArchive(layout));
  rar_read_options options;
  options.member_limit = 1000;
  const auto walked = WalkBytes(archive.bytes(), options);
  ASSERT_EQ(walked.size(), 3u);
  EXPECT_EQ(walked[0].outcome, RAR_MEMBER_SOUND);
  EXPECT_EQ(walked[1].outcome, RAR_MEMBER_TOO_LARGE);
  EXPECT_TRUE(walked[1].data_null);
  EXPECT_EQ(walked[2].outcome, RAR_MEMBER_TOO_LARGE);
  EXPECT_EQ(archive.Extract("above", options).result, 0);
  EXPECT_EQ(archive.Extract("at", options).data, Bytes(1000, 'a'));
  EXPECT_EQ(archive.Extract("above").data, Bytes(1001, 'b'));  // the path functions' default
  EXPECT_EQ(archive.Extract("claims 4 GiB").result, 0);
}

// The output grows with the bytes produced: a member that claims far more
// than it holds costs memory for what it holds.
TEST(RarMemberLimitTest, OutputGrowsWithWhatTheMemberHolds) {
  rar_writer::Rar20Encoder encoder;
  encoder.BeginMember(false);
  encoder.BeginLzBlock();
  encoder.CompressLz(TextBytes(3000, 10));
  ArchiveLayout layout;
  layout.blocks.push_back(StoredBlock("stored", Bytes(25, 's')));
  layout.blocks.back().file.unp_size = 0xFFFFFFF0;
  layout.blocks.push_back(StoredBlock("compressed", {}));
  layout.blocks.back().file.method = 0x33;
  layout.blocks.back().file.packed = encoder.Finish().front();
  layout.blocks.back().file.unp_size = 400u << 20;
  const Bytes archive = rar_writer::BuildArchive(layout);
  rar_read_options options;
  options.member_limit = 0xFFFFFFFF;
  for (const char* name : {"stored", "compressed"}) {
    SCOPED_TRACE(name);
    unsigned char* data = nullptr;
    uint32_t size = 0;
    ASSERT_EQ(
        rar_extract_member_in_memory(archive.data(), archive.size(), &options, name, &data, &size),
        1);
    // A stream that runs out decodes on over the bytes it still holds.
    EXPECT_GE(size, std::string(name) == "stored" ? 25u : 3000u);
    EXPECT_LT(AllocatedSize(data), 1u << 20);
    std::free(data);
  }
}

// What the reader holds for a member's output while its caller has it: the
// bytes delivered and the size of the block they sit in.
struct OutputHeld {
  int outcome = -1;
  uint32_t delivered = 0;
  size_t reserved = 0;
};

// Extracts the archive's only member by walking it; the output buffer is
// measured in the walk's callback, while the reader still owns it.
OutputHeld WalkOnlyMember(const Bytes& archive) {
  OutputHeld held;
  const auto choose = [](const rar_member_entry*, unsigned, void*) {
    return int{RAR_EXTRACT_MEMBER};
  };
  const auto take = [](const rar_walked_member* member, void* context) {
    auto& out = *static_cast<OutputHeld*>(context);
    out.outcome = member->outcome;
    out.delivered = member->size;
    // The reader owns the block; asking its size changes nothing.
    if (member->data != nullptr)
      out.reserved = AllocatedSize(const_cast<unsigned char*>(member->data));
    return 1;
  };
  rar_extract_members_in_memory(archive.data(), archive.size(), nullptr, +choose, +take, &held);
  return held;
}

// Extracts `name` by name; the buffer it returns is the one that was filled.
OutputHeld ExtractByName(const Bytes& archive, const char* name) {
  OutputHeld held;
  unsigned char* data = nullptr;
  held.outcome = rar_extract_member_in_memory(archive.data(), archive.size(), nullptr, name, &data,
                                              &held.delivered);
  if (data != nullptr) held.reserved = AllocatedSize(data);
  std::free(data);
  return held;
}

// A stored member whose header claims a pack_size and unp_size just under
// the member limit, in an archive of about 1 KB (or 200 KB, more than the
// first block of output): the reader reserves room for the bytes the
// archive still holds, not for the claim, so a small hostile file cannot
// make it take half a gigabyte at once. The output only ever grows, so its
// final block bounds every reservation made.
TEST(RarMemberLimitTest, StoredMemberReservesWhatTheArchiveHoldsNotWhatItsHeaderClaims) {
  const uint32_t claim = rar_read_options{}.member_limit - 1;
  for (const uint32_t held : {1000u, 200u << 10}) {
    SCOPED_TRACE(held);
    ArchiveLayout layout;
    layout.blocks.push_back(StoredBlock("claims", Bytes(held, 's')));
    layout.blocks.back().file.unp_size = claim;
    layout.blocks.back().file.claimed_pack_size = claim;
    const Bytes archive = rar_writer::BuildArchive(layout);
    ASSERT_LT(archive.size(), held + 100);

    const struct {
      const char* how;
      OutputHeld held;
      int outcome;
    } cases[] = {
        {"walk", WalkOnlyMember(archive), RAR_MEMBER_DAMAGED},  // shorter than it claims
        {"by name", ExtractByName(archive, "claims"), 1},
    };
    for (const auto& c : cases) {
      SCOPED_TRACE(c.how);
      EXPECT_EQ(c.held.outcome, c.outcome);
      // The member's bytes, and the end block behind them, which its claim covers.
      EXPECT_GE(c.held.delivered, held);
      EXPECT_LT(c.held.delivered, archive.size());
      EXPECT_GE(c.held.reserved, c.held.delivered);
      EXPECT_LT(c.held.reserved, 1u << 20);
    }
  }
}

}  // namespace
}  // namespace pellucid::rar_test
