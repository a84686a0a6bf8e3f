// Real archives made by the original archiver: every member must come out
// with the CRC-32 its header carries.
#include <gtest/gtest.h>
#include <zlib.h>

#include <filesystem>
#include <string>

#include "tests/rar/rar_test_support.h"

namespace pellucid::rar_test {
namespace {

std::string FixturePath(const std::string& name) {
  return (std::filesystem::path(PELLUCID_FIXTURES_DIR) / "rar" / name).string();
}

class RarFixtureTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!std::filesystem::is_directory(std::filesystem::path(PELLUCID_FIXTURES_DIR) / "rar"))
      GTEST_SKIP() << "real archives not found in " << PELLUCID_FIXTURES_DIR << "/rar";
  }
};

uint32_t ZlibCrc(const Bytes& data) {
  return static_cast<uint32_t>(crc32(0L, data.data(), static_cast<uInt>(data.size())));
}

TEST_F(RarFixtureTest, EveryMemberMatchesItsHeaderCrc) {
  for (const char* archive : {"BoatModernEnglish-regular-unpack20.rar", "rar2-unix-owner.rar"}) {
    SCOPED_TRACE(archive);
    Listing listing = ListArchive(FixturePath(archive));
    ASSERT_GT(listing.count, 0);
    for (const ListedMember& member : listing.members) {
      SCOPED_TRACE(member.name);
      Extraction extraction = Extract(FixturePath(archive), member.name);
      ASSERT_EQ(extraction.result, 1);
      EXPECT_EQ(extraction.data.size(), member.fields.unp_size);
      EXPECT_EQ(ZlibCrc(extraction.data), member.fields.file_crc);
    }
  }
}

// The walk's CRC-32 check against the archiver's own: every member it can
// decode is sound; the member in RAR 1.5 compression fails.
TEST_F(RarFixtureTest, WalkFindsEveryDecodableMemberSound) {
  struct Case {
    const char* archive;
    std::vector<int> outcomes;
  } cases[] = {
      {"BoatModernEnglish-regular-unpack20.rar", {RAR_MEMBER_SOUND, RAR_MEMBER_SOUND}},
      {"rar2-unix-owner.rar", {RAR_MEMBER_SOUND}},
      {"rar202-comment-nopsw.rar", {RAR_MEMBER_SOUND, RAR_MEMBER_SOUND}},
      {"rar15-comment.rar", {RAR_MEMBER_FAILED, RAR_MEMBER_SOUND}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.archive);
    std::vector<int> outcomes;
    for (const Walked& walked : WalkAll(FixturePath(c.archive))) outcomes.push_back(walked.outcome);
    EXPECT_EQ(outcomes, c.outcomes);
  }
}

TEST_F(RarFixtureTest, BoatArchiveListsBothMembers) {
  Listing listing = ListArchive(FixturePath("BoatModernEnglish-regular-unpack20.rar"));
  ASSERT_EQ(listing.count, 2);
  EXPECT_EQ(listing.members[0].name, "BoatModernEnglish.wav");
  EXPECT_EQ(listing.members[0].fields.unp_size, 56464u);
  EXPECT_EQ(listing.members[0].fields.method, 0x35);
  EXPECT_EQ(listing.members[1].name, "LICENSE.txt");
  EXPECT_EQ(listing.members[1].fields.unp_size, 107u);
}

// The file header carries a file comment between the name and the data:
// the data starts at the header's end, not right after the name.
TEST_F(RarFixtureTest, FileCommentsAreNotTakenAsData) {
  struct Case {
    const char* archive;
    const char* member;
    int result;
    const char* content;
  } cases[] = {
      {"rar202-comment-nopsw.rar", "FILE1.TXT", 1, "file1\r\n"},
      {"rar202-comment-nopsw.rar", "FILE2.TXT", 1, "file2\r\n"},
      {"rar15-comment.rar", "FILE2.TXT", 1, "baaaar\r\n"},
      // RAR 1.5 compression is not the algorithm this reader decodes.
      {"rar15-comment.rar", "FILE1.TXT", 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.archive) + " " + c.member);
    Extraction extraction = Extract(FixturePath(c.archive), c.member);
    EXPECT_EQ(extraction.result, c.result);
    EXPECT_EQ(extraction.data, ToBytes(c.content));
    EXPECT_EQ(extraction.data_null, c.result == 0);
  }
}

TEST_F(RarFixtureTest, SubBlockBehindTheMemberEndsTheListing) {
  Listing listing = ListArchive(FixturePath("rar2-unix-owner.rar"));
  ASSERT_EQ(listing.count, 1);
  EXPECT_EQ(listing.members[0].name, "file.txt");
}

}  // namespace
}  // namespace pellucid::rar_test
