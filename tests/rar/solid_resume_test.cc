// Extracting member after member from one solid archive goes on from where
// the previous extraction stopped; every order of requests must still give
// exactly the members' bytes.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "tests/rar/rar_test_support.h"

namespace pellucid::rar_test {
namespace {

using rar_writer::MemberInput;

// Odd members hold text and even ones random bytes, so long matches and runs of literals alternate
// within one stream. Sizes differ too: member 0 has 20000 bytes, member 1 has 31000.
std::vector<MemberInput> Members() {
  std::vector<MemberInput> members;
  for (uint32_t i = 0; i < 6; ++i) {
    const Bytes data = i % 2 ? TextBytes(30000 + 1000 * i, i) : RandomBytes(20000 + 500 * i, i);
    std::string name = "m";  // built in steps: GCC 12 misreports a -Wrestrict overlap otherwise
    name += std::to_string(i);
    name += ".swf";
    // Member 3 is stored and takes no part in the compressed stream, so member 4 has to continue
    // from member 2 across it.
    members.push_back({name, data, /*compressed=*/i != 3});
  }
  members[4].audio_channels = 2;
  return members;
}

TEST(SolidResumeTest, AnyOrderOfRequestsGivesEveryMembersBytes) {
  const auto members = Members();
  ArchiveFile archive(rar_writer::BuildArchiveFromMembers(members, /*solid=*/true));
  // Forward, backward, skipping ahead and then back, and the same member twice in a row.
  const std::vector<std::vector<int>> orders = {
      {0, 1, 2, 3, 4, 5}, {5, 4, 3, 2, 1, 0}, {1, 3, 5, 0, 2, 4}, {2, 2, 5, 5, 1}};
  for (const auto& order : orders) {
    for (const int index : order) {
      // One archive object serves all the orders, so each order also starts from where the one
      // before it ended: the second asks for member 5 just after the first has extracted it.
      const Extraction got = archive.Extract(members[index].name);
      ASSERT_EQ(got.result, 1) << index;
      EXPECT_EQ(got.data, members[index].data) << "member " << index;
    }
  }
  // A name that is not found must not spoil the state for the request after it.
  EXPECT_EQ(archive.Extract("missing.swf").result, 0);
  EXPECT_EQ(archive.Extract("m5.swf").data, members[5].data);
}

TEST(SolidResumeTest, FirstMemberOfANameWinsEvenAfterALaterOneWasPassed) {
  // The first and third names differ only in case. A search going on from b.swf would meet A.SWF
  // first, yet the 5000 bytes of a.swf are wanted.
  std::vector<MemberInput> members = {
      {"a.swf", TextBytes(5000, 1)}, {"b.swf", TextBytes(6000, 2)}, {"A.SWF", TextBytes(7000, 3)}};
  ArchiveFile archive(rar_writer::BuildArchiveFromMembers(members, /*solid=*/true));
  EXPECT_EQ(archive.Extract("b.swf").data, members[1].data);
  EXPECT_EQ(archive.Extract("a.swf").data, members[0].data);
}

TEST(SolidResumeTest, ArchiveReplacedUnderTheSameNameIsReadAfresh) {
  testing::ScopedTempDir folder;
  const auto path = (folder.path() / "same.rar").string();
  const auto write = [&](const std::vector<MemberInput>& members) {
    const Bytes bytes = rar_writer::BuildArchiveFromMembers(members, /*solid=*/true);
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
  };
  // Both archives share names and unpacked sizes, so only the bytes can tell whether y.swf was
  // decoded from the second archive or with state left from the first.
  const std::vector<MemberInput> first = {{"x.swf", TextBytes(9000, 1)},
                                          {"y.swf", TextBytes(9000, 2)}};
  const std::vector<MemberInput> second = {{"x.swf", TextBytes(9000, 3)},
                                           {"y.swf", TextBytes(9000, 4)}};
  write(first);
  EXPECT_EQ(Extract(path, "x.swf").data, first[0].data);
  write(second);
  EXPECT_EQ(Extract(path, "y.swf").data, second[1].data);
}

}  // namespace
}  // namespace pellucid::rar_test
