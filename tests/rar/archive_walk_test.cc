// Listing and member lookup over archives from the test writer.
#include <gtest/gtest.h>

#include "tests/rar/rar_test_support.h"

namespace pellucid::rar_test {
namespace {

using rar_writer::ArchiveBlock;
using rar_writer::ArchiveLayout;
using rar_writer::BuildArchive;

// Makes a member whose packed bytes are its content, with size and CRC to match. The other header
// fields keep the writer's defaults, some of which ListsMembersInArchiveOrder reads back.
ArchiveBlock Stored(const std::string& name, const std::string& content) {
  ArchiveBlock block;
  block.file.name = name;
  block.file.packed = ToBytes(content);
  block.file.unp_size = static_cast<uint32_t>(content.size());
  block.file.file_crc = rar_writer::Crc32(block.file.packed.data(), block.file.packed.size());
  return block;
}

// A block given by its raw type, flags, header bytes and data. The callers set 0x8000 whenever
// they pass data, which is RAR's mark for a block with more behind its header.
ArchiveBlock Raw(uint8_t type, uint16_t flags, Bytes header = {}, Bytes data = {}) {
  ArchiveBlock block;
  block.is_file = false;
  block.raw = {type, flags, std::move(header), std::move(data)};
  return block;
}

ArchiveLayout ThreeMembers() {
  ArchiveLayout layout;
  layout.blocks = {Stored("first.txt", "one"), Stored("dir\\second.swf", "two"),
                   Stored("third", "three")};
  return layout;
}

// The longer main header and the comment block have to be passed by their stated sizes, or the
// walk would take the wrong bytes for the next header.
TEST(RarArchiveWalkTest, ListsMembersInArchiveOrder) {
  ArchiveLayout layout = ThreeMembers();
  layout.main_extra = Bytes(20, 0x11);  // main header longer than 13 bytes
  layout.blocks.insert(layout.blocks.begin() + 1, Raw(0x75, 0x8000, {}, Bytes(9, 1)));  // comment
  Listing listing = ArchiveFile(BuildArchive(layout)).List();
  ASSERT_EQ(listing.count, 3);
  ASSERT_EQ(listing.members.size(), 3u);
  EXPECT_EQ(listing.members[0].name, "first.txt");
  EXPECT_EQ(listing.members[1].name, "dir\\second.swf");
  EXPECT_EQ(listing.members[1].fields.name_size, 14);
  EXPECT_EQ(listing.members[1].fields.unp_size, 3u);
  EXPECT_EQ(listing.members[1].fields.pack_size, 3u);
  EXPECT_EQ(listing.members[1].fields.unp_ver, 20);
  EXPECT_EQ(listing.members[1].fields.method, 0x30);
  EXPECT_EQ(listing.members[1].fields.file_attr, 0x20u);
  EXPECT_EQ(listing.members[2].name, "third");
}

// The first match in archive order wins: MOVIE.SWF gives movie.swf and not the later Movie.swf.
// Slash, backslash and underscore match one another, so a_b.swf finds a\b.swf and a/c.swf finds
// a_c.swf. A shortened name does not match.
TEST(RarArchiveWalkTest, NamesMatchWithoutCaseAndWithEitherSlash) {
  ArchiveLayout layout;
  layout.blocks = {Stored("movie.swf", "m"), Stored("a\\b.swf", "ab"), Stored("a_c.swf", "ac"),
                   Stored("Movie.swf", "second with the same name")};
  ArchiveFile archive(BuildArchive(layout));
  struct Case {
    const char* request;
    const char* content;
  } cases[] = {{"MOVIE.SWF", "m"},
               {"a/b.swf", "ab"},
               {"A\\B.SWF", "ab"},
               {"a_b.swf", "ab"},
               {"a/c.swf", "ac"},
               {"movie.sw", ""},
               {"", ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.request);
    Extraction extraction = archive.Extract(c.request);
    // Empty content in a row means that no member is expected: result 0 and a null data pointer.
    EXPECT_EQ(extraction.result, *c.content != '\0' ? 1 : 0);
    EXPECT_EQ(extraction.data, ToBytes(c.content));
    EXPECT_EQ(extraction.data_null, *c.content == '\0');
  }
}

TEST(RarArchiveWalkTest, LongNameIsCutAndTheNextMemberStillFound) {
  ArchiveLayout layout;
  // The X at index 280 lies behind the cut at 259 characters and must not show in the listed name.
  // Finding "after" shows that the walk steps by the full header and not by the shortened name.
  std::string long_name(300, 'n');
  long_name[280] = 'X';
  layout.blocks = {Stored(long_name, "long"), Stored("after", "next")};
  ArchiveFile archive(BuildArchive(layout));
  Listing listing = archive.List();
  ASSERT_EQ(listing.count, 2);
  EXPECT_EQ(listing.members[0].fields.name_size, 259);
  EXPECT_EQ(listing.members[0].name, std::string(259, 'n'));
  EXPECT_EQ(archive.Extract("after").data, ToBytes("next"));
  EXPECT_EQ(archive.Extract(std::string(259, 'n')).data, ToBytes("long"));
}

TEST(RarArchiveWalkTest, NameWithInnerNulIsCutThere) {
  ArchiveLayout layout;
  layout.blocks = {Stored(std::string("ab\0cd", 5), "x")};
  Listing listing = ArchiveFile(BuildArchive(layout)).List();
  ASSERT_EQ(listing.count, 1);
  EXPECT_EQ(listing.members[0].name, "ab");
  // name_size still counts all five stored bytes, though the string ends after two.
  EXPECT_EQ(listing.members[0].fields.name_size, 5);
}

// The sub-block and the header size below 7 stop the walk, so b behind them is neither listed nor
// extracted. The 0x7B block does not stop it: both members are listed and b extracts.
TEST(RarArchiveWalkTest, BlocksThatEndTheWalk) {
  struct Case {
    const char* what;
    ArchiveBlock block;
    int listed;  // members listed in front of and including it
  } cases[] = {
      {"sub-block", Raw(0x77, 0x8000, Bytes(4, 0), Bytes(8, 0)), 1},
      {"head_size below 7", Raw(0x7A, 0, {}), 1},
      {"end-of-archive", Raw(0x7B, 0), 2},
  };
  cases[1].block.raw.header = {};
  for (Case& c : cases) {
    SCOPED_TRACE(c.what);
    ArchiveLayout layout;
    layout.end_block = false;
    layout.blocks = {Stored("a", "1"), c.block, Stored("b", "2")};
    Bytes bytes = BuildArchive(layout);
    // The marker's 7 bytes and the main header's 13 make 20; then come a's header of 32, its name
    // of 1 and its data of 1, so the raw block starts at 54. head_size is the 16-bit field at
    // offset 5 of a block, so this sets its low byte, at 59, to 6.
    if (std::string(c.what) == "head_size below 7") bytes[20 + 32 + 1 + 1 + 5] = 6;
    ArchiveFile archive(bytes);
    EXPECT_EQ(archive.List().count, c.listed);
    EXPECT_EQ(archive.Extract("b").result, c.listed == 2 ? 1 : 0);
  }
}

// The walk stops before it has met a member, and the one behind the sub-block cannot be reached by
// name either.
TEST(RarArchiveWalkTest, SubBlockFirstListsNothing) {
  ArchiveLayout layout;
  layout.blocks = {Raw(0x77, 0x8000, Bytes(4, 0), Bytes(3, 0)), Stored("a", "1")};
  ArchiveFile archive(BuildArchive(layout));
  EXPECT_EQ(archive.List().count, 0);
  EXPECT_EQ(archive.Extract("a").result, 0);
}

TEST(RarArchiveWalkTest, MarkersThatAreNotPlainArchives) {
  struct Case {
    std::string marker;
    int count;
  } cases[] = {{std::string("Hollin!", 7), 1},
               {std::string("RE~^\x1A\x07\x00", 7), 0},
               {std::string("MZ\x90\x00\x03\x00\x00", 7), 0},
               {std::string("Rar!\x1A\x07\x01", 7), 0}};
  for (const Case& c : cases) {
    // Each marker has 7 bytes, so the blocks behind it keep their place and only the marker
    // decides.
    ArchiveLayout layout;
    layout.marker = c.marker;
    layout.blocks = {Stored("a", "1")};
    ArchiveFile archive(BuildArchive(layout));
    // A non-null address that is compared but not dereferenced, to show whether a failing call
    // writes to head.
    rar_member_entry* sentinel = reinterpret_cast<rar_member_entry*>(8);
    rar_member_entry* head = sentinel;
    int count = rar_list_members(archive.path().c_str(), &head);
    EXPECT_EQ(count, c.count);
    if (c.count == 0) {
      EXPECT_EQ(head, sentinel);  // untouched before the archive is recognised
    } else {
      // The caller owns the list. The name is freed first, since its pointer is held in the entry;
      // count is 1 here, so there is no further entry to free.
      std::free(head->name);
      std::free(head);
    }
    EXPECT_EQ(archive.Extract("a").result, c.count);
  }
}

TEST(RarArchiveWalkTest, MissingOrShortFilesFail) {
  rar_member_entry* head = nullptr;
  EXPECT_EQ(rar_list_members("/nonexistent/archive.rar", &head), 0);
  EXPECT_EQ(Extract("/nonexistent/archive.rar", "a").result, 0);
  // The 7-byte marker is whole, but just 3 bytes of the main header follow.
  ArchiveFile short_main(ToBytes(std::string("Rar!\x1A\x07\x00\x00\x00\x73", 10)));
  EXPECT_EQ(short_main.List().count, 0);
}

TEST(RarArchiveWalkTest, StoredMemberCutShortDeliversWhatExists) {
  ArchiveLayout layout;
  // With no end block the member's data is last in the file, so cutting 4 bytes leaves 6 of its
  // 10. Extraction still returns 1.
  layout.end_block = false;
  layout.blocks = {Stored("a", "0123456789")};
  Bytes bytes = BuildArchive(layout);
  bytes.resize(bytes.size() - 4);
  Extraction extraction = ArchiveFile(bytes).Extract("a");
  EXPECT_EQ(extraction.result, 1);
  EXPECT_EQ(extraction.data, ToBytes("012345"));
}

TEST(RarArchiveWalkTest, StoredMemberLongerThanUnpSizeIsCut) {
  ArchiveLayout layout;
  layout.blocks = {Stored("a", "0123456789")};
  // 10 packed bytes are there, but unp_size limits the output to the first 4.
  layout.blocks[0].file.unp_size = 4;
  EXPECT_EQ(ArchiveFile(BuildArchive(layout)).Extract("a").data, ToBytes("0123"));
}

// A stored member's buffer starts at 64 KiB and has to grow for what
// follows; both ways of extracting deliver every byte.
TEST(RarArchiveWalkTest, StoredMembersAroundTheFirstBufferSizeExtractWhole) {
  // One byte below the first buffer size, exactly that size, one above it, and one that needs much
  // more room.
  for (const size_t size : {size_t{65535}, size_t{65536}, size_t{65537}, size_t{200 * 1024}}) {
    const Bytes content = RandomBytes(size, static_cast<uint32_t>(size));
    ArchiveLayout layout;
    layout.blocks = {Stored("a", std::string(content.begin(), content.end())), Stored("b", "next")};
    ArchiveFile archive(BuildArchive(layout));
    const Extraction one = archive.Extract("a");
    EXPECT_EQ(one.result, 1) << size;
    EXPECT_TRUE(one.data == content) << size << ": " << one.data.size() << " bytes came out";
    const std::vector<Walked> walked = WalkAll(archive.path());
    ASSERT_EQ(walked.size(), 2u) << size;
    EXPECT_EQ(walked[0].outcome, RAR_MEMBER_SOUND) << size;
    EXPECT_TRUE(walked[0].data == content) << size << ": " << walked[0].data.size() << " bytes";
    // The small member behind shows that the walk goes on at the right place after a large one.
    EXPECT_EQ(walked[1].data, ToBytes("next")) << size;
  }
}

TEST(RarArchiveWalkTest, BrokenHeaderCrcIsOnlyNoted) {
  ArchiveLayout layout;
  layout.blocks = {Stored("a", "data")};
  // The header checksum no longer fits, yet the member is listed and extracted all the same.
  layout.blocks[0].file.break_header_crc = true;
  ArchiveFile archive(BuildArchive(layout));
  EXPECT_EQ(archive.List().count, 1);
  EXPECT_EQ(archive.Extract("a").data, ToBytes("data"));
}

// Only RAR 2.0 compression (versions 20 and 26) is decoded; stored members
// of every accepted version (13-29) extract.
TEST(RarArchiveWalkTest, VersionsAndMethods) {
  struct Case {
    uint8_t unp_ver;
    uint8_t method;
    int result;
  } cases[] = {{13, 0x30, 1}, {15, 0x30, 1}, {29, 0x30, 1}, {12, 0x30, 0}, {30, 0x30, 0},
               {20, 0x33, 1}, {26, 0x35, 1}, {15, 0x33, 0}, {29, 0x33, 0}, {36, 0x33, 0}};
  // Packed once and used for both methods, so 0x33 and 0x35 have to decode the same bytes alike.
  // Stored sets size and CRC from the plain text, so only the packed data is replaced below.
  rar_writer::Rar20Encoder encoder;
  encoder.BeginMember(false);
  encoder.BeginLzBlock();
  encoder.CompressLz(ToBytes("compressed"));
  Bytes packed = encoder.Finish().front();
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << int{c.unp_ver} << " " << int{c.method});
    ArchiveLayout layout;
    layout.blocks = {Stored("a", "compressed")};
    layout.blocks[0].file.unp_ver = c.unp_ver;
    layout.blocks[0].file.method = c.method;
    if (c.method != 0x30) layout.blocks[0].file.packed = packed;
    Extraction extraction = ArchiveFile(BuildArchive(layout)).Extract("a");
    EXPECT_EQ(extraction.result, c.result);
    EXPECT_EQ(extraction.data, c.result ? ToBytes("compressed") : Bytes{});
  }
}

// A header that carries more than the name (here a file comment) has its
// data behind head_size.
TEST(RarArchiveWalkTest, DataStartsBehindTheWholeHeader) {
  ArchiveLayout layout;
  layout.blocks = {Stored("a", "payload")};
  // Data taken from right behind the name would start with the comment and give its first 7 bytes,
  // "a comme", in place of "payload".
  layout.blocks[0].file.extra = ToBytes("a comment of 25 bytes....");
  EXPECT_EQ(ArchiveFile(BuildArchive(layout)).Extract("a").data, ToBytes("payload"));
}

// Every prefix of a valid archive is read without harm: listing gives at
// most the full count and extraction at most the member's bytes.
TEST(RarArchiveWalkTest, TruncatedArchivesDegradeCleanly) {
  std::vector<rar_writer::MemberInput> members = {{"a.txt", TextBytes(300, 41)},
                                                  {"b.wav", RandomBytes(60, 42), true, 2},
                                                  {"c", ToBytes("stored"), false}};
  for (bool solid : {false, true}) {
    Bytes full = rar_writer::BuildArchiveFromMembers(members, solid);
    // Runs from the empty file to one byte short of the whole archive.
    for (size_t length = 0; length < full.size(); ++length) {
      ArchiveFile archive(Bytes(full.begin(), full.begin() + length));
      Listing listing = archive.List();
      ASSERT_LE(listing.count, 3);
      for (const ListedMember& member : listing.members) {
        // A cut archive may list a member whose data is incomplete; the unp_size in its header
        // still bounds what may come out.
        Extraction extraction = archive.Extract(member.name);
        ASSERT_LE(extraction.data.size(), member.fields.unp_size);
      }
    }
  }
}

}  // namespace
}  // namespace pellucid::rar_test
