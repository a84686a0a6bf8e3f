#include "platform/sibling_profile.h"

#include <gtest/gtest.h>

#include <set>

#include "platform/pe_version.h"
#include "tests/testing/pe_builder.h"
#include "tests/testing/projector_builder.h"
#include "tests/testing/scoped_temp_dir.h"

namespace pellucid {
namespace {

using testing::BuildPe;
using testing::VersionSpec;
using testing::VersionTree;

// A program folder "<tmp>/app" with the sibling (when given) in "<tmp>".
class SiblingProfileTest : public ::testing::Test {
 protected:
  void SetUp() override { std::filesystem::create_directory(program_folder()); }
  std::filesystem::path program_folder() const { return temp_.path() / "app"; }
  void WriteSibling(const std::vector<uint8_t>& bytes) {
    testing::ProjectorBuilder::WriteFile(temp_.path() / "Marrowind.exe", bytes);
  }
  std::u16string Profile() const { return GetSiblingProfileName(program_folder()); }

  testing::ScopedTempDir temp_;
};

TEST_F(SiblingProfileTest, NoSiblingGivesTheProductName) {
  EXPECT_EQ(Profile(), u"Velmora Marrowind");
}

TEST_F(SiblingProfileTest, NameFollowsTheVersionBlock) {
  struct Case {
    const char* what;
    VersionSpec spec;
    std::u16string expected;
  };
  VersionSpec plain;
  VersionSpec with_build;
  with_build.private_build = u"123";
  VersionSpec other_table = with_build;  // PrivateBuild under another translation
  other_table.table_key = u"040704b0";
  VersionSpec upper_key = with_build;  // keys compare ignoring case
  upper_key.table_key = u"040904B0";
  VersionSpec no_translation = with_build;
  no_translation.with_translation = false;
  VersionSpec no_fixed_info = with_build;
  no_fixed_info.with_fixed_info = false;
  VersionSpec big = plain;
  big.major = 65535, big.minor = 65534;
  const Case cases[] = {
      {"6.1", plain, u"Velmora Marrowind 6.1"},
      {"6.1 with PrivateBuild 123", with_build, u"Velmora Marrowind 6.1.123"},
      {"PrivateBuild of another translation", other_table, u"Velmora Marrowind 6.1"},
      {"table key in upper case", upper_key, u"Velmora Marrowind 6.1.123"},
      {"no translation", no_translation, u"Velmora Marrowind 6.1"},
      {"no fixed information", no_fixed_info, u""},
      {"largest numbers", big, u"Velmora Marrowind 65535.65534"},
  };
  for (const Case& c : cases) {
    WriteSibling(BuildPe(VersionTree(c.spec).Bytes()));
    EXPECT_EQ(Profile(), c.expected) << c.what;
  }
}

TEST_F(SiblingProfileTest, SiblingWithoutVersionBlockGivesEmptyName) {
  const std::vector<std::vector<uint8_t>> files = {
      BuildPe({}),                    // a PE image without resources
      {'M', 'Z'},                     // too short for a PE image
      std::vector<uint8_t>(4096, 0),  // not a PE image at all
      {},                             // empty
  };
  for (const auto& bytes : files) {
    WriteSibling(bytes);
    EXPECT_EQ(Profile(), u"") << bytes.size();
  }
}

TEST_F(SiblingProfileTest, SiblingThatIsAFolderOrFifoGivesEmptyNameWithoutBlocking) {
  std::filesystem::create_directory(temp_.path() / "Marrowind.exe");
  EXPECT_EQ(Profile(), u"");
#ifndef _WIN32  // FIFOs are POSIX's
  std::filesystem::remove(temp_.path() / "Marrowind.exe");
  ASSERT_EQ(::mkfifo((temp_.path() / "Marrowind.exe").c_str(), 0600), 0);
  EXPECT_EQ(Profile(), u"");
#endif
}

TEST(PeVersionTest, TruncatedImageNeverReadsPastItsEnd) {
  VersionSpec spec;
  spec.private_build = u"123";
  const auto image = BuildPe(VersionTree(spec).Bytes());
  const std::set<std::u16string> allowed = {u"", u"Velmora Marrowind 6.1",
                                            u"Velmora Marrowind 6.1.123"};
  for (size_t length = 0; length < image.size(); ++length) {
    // A copy of exactly `length` bytes, so the sanitizer sees any over-read.
    const std::vector<uint8_t> cut(image.begin(), image.begin() + length);
    const auto block = ReadVersionBlock(cut);
    EXPECT_FALSE(block.has_value()) << "the data entry lies past the end at " << length;
  }
  ASSERT_TRUE(ReadVersionBlock(image).has_value());
  // Cutting the block itself: every shorter root length must fail cleanly or
  // give one of the names a well-formed prefix can give.
  const auto full = VersionTree(spec).Bytes();
  for (size_t length = 0; length <= full.size(); ++length) {
    std::vector<uint8_t> block(full.begin(), full.begin() + length);
    if (length >= 2) testing::PutU16(block, 0, static_cast<uint16_t>(length));
    const VersionBlock parsed(block);
    std::u16string name;
    if (const auto version = parsed.QueryProductVersion()) {
      name = u"Velmora Marrowind 6.1";
      EXPECT_EQ(version->most_significant, 0x00060001u);
    }
    if (auto build = parsed.QueryText(u"\\StringFileInfo\\040904b0\\PrivateBuild")) {
      if (!name.empty() && *build == u"123") name += u".123";
    }
    EXPECT_TRUE(allowed.count(name)) << length;
  }
}

TEST(PeVersionTest, LyingSizesAreRefused) {
  VersionSpec spec;
  spec.private_build = u"123";
  const auto block = VersionTree(spec).Bytes();
  testing::PeLayout layout;
  const auto image = BuildPe(block, &layout);

  // The data entry claims more bytes than the section holds.
  auto too_long = image;
  testing::PutU32(too_long, layout.data_entry_size, 0x7FFFFFF0);
  EXPECT_FALSE(ReadVersionBlock(too_long).has_value());

  // The root node claims more than the data entry gives.
  auto root_too_long = image;
  testing::PutU16(root_too_long, layout.block, static_cast<uint16_t>(block.size() + 4));
  EXPECT_FALSE(ReadVersionBlock(root_too_long).has_value());

  // The root node claims less than its own header.
  auto root_too_short = image;
  testing::PutU16(root_too_short, layout.block, 4);
  EXPECT_FALSE(ReadVersionBlock(root_too_short).has_value());

  // The fixed information's value length claims far more than the node: the
  // value is cut at the node's end and the queries stay inside the block.
  auto value_too_long = image;
  testing::PutU16(value_too_long, layout.block + 2, 0xFFFF);
  const auto parsed = ReadVersionBlock(value_too_long);
  ASSERT_TRUE(parsed.has_value());
  EXPECT_TRUE(parsed->QueryProductVersion().has_value());
  EXPECT_FALSE(parsed->QueryText(u"\\StringFileInfo\\040904b0\\PrivateBuild").has_value());

  // A section whose raw data lies past the end of the file.
  auto section_past_end = image;
  testing::PutU32(section_past_end, 0x40 + 24 + 224 + 20, 0x10000000);
  EXPECT_FALSE(ReadVersionBlock(section_past_end).has_value());

  // A type directory without the version type that claims 65535 entries:
  // the walk stops at the end of the data.
  auto many_entries = image;
  testing::PutU16(many_entries, 0x200 + 14, 0xFFFF);
  testing::PutU32(many_entries, 0x200 + 0x10, 3);
  EXPECT_FALSE(ReadVersionBlock(many_entries).has_value());
}

}  // namespace
}  // namespace pellucid
