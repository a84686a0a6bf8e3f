// Mac bundles in a zip, as they travel: the bundle's movie members are read
// without unpacking anything to disk, member names are checked before they
// are used, and what inflating costs is held to the import's limits.
#include "core/zipped_bundle.h"

#include <gtest/gtest.h>

#include "core/projector_import.h"
#include "sample/swf_writer.h"
#include "tests/testing/bundle_builder.h"
#include "tests/testing/input_path.h"
#include "tests/testing/scoped_temp_dir.h"
#include "tests/testing/test_movies.h"
#include "tests/testing/zip_builder.h"

namespace pellucid {
namespace {

using testing::BytesOf;
using testing::HighlyCompressedMovie;
using testing::ZipBuilder;
using testing::ZipEntry;
using Kind = ImportNote::Kind;

std::vector<uint8_t> PlainMovie() { return BuildSwfMovie(SwfMovieSpec{}); }

class ZippedBundleTest : public ::testing::Test {
 protected:
  // Writes the zip to disk and imports it by path, with options_ as they are at that moment; a
  // test changes them before the call. A second call writes to the same path, so results of the
  // first should be checked before it.
  ImportResult Import(const std::vector<ZipEntry>& members) {
    testing::WriteBytes(input_, ZipBuilder().Build(members).bytes);
    return ImportProjector(input_, options_);
  }
  ~ZippedBundleTest() override { std::filesystem::remove(input_); }

  // Exact copies are switched on so that a test can compare the stored bytes of a movie with those
  // that went into the zip.
  ImportOptions options_ = [] {
    ImportOptions options;
    options.keep_exact_copies = true;
    return options;
  }();
  std::filesystem::path input_ = testing::UniqueInputPath("game.zip");
  testing::ScopedTempDir temp_;
};

TEST_F(ZippedBundleTest, BundleMoviesReadWholeAndUnsafeNamesNeverUsed) {
  const auto main = HighlyCompressedMovie(), second = PlainMovie();
  // The members fall into three groups: movies directly in Resources, names that are refused with
  // a note, and names passed over in silence, such as the __MACOSX copy, the .swf in a deeper
  // folder and the readme. movie.swf stands behind second.swf here and yet comes first in the
  // result, so the result does not follow the zip's order.
  const ImportResult result = Import({
      {"Game.app/Contents/Info.plist", BytesOf(testing::InfoPlist("Space Game"))},
      {"Game.app/Contents/Resources/second.swf", second, testing::kZipStored},
      {"__MACOSX/Game.app/Contents/Resources/._movie.swf", BytesOf("resource fork")},
      {"../x.swf", second},
      {"/games/Game.app/Contents/Resources/abs.swf", second},
      {"Game.app/Contents/Resources/../../../up.swf", second},
      {"Game.app\\Contents\\Resources\\back.swf", second},
      {"Game.app/Contents/Resources/movie.swf", main},
      {"Game.app/Contents/Resources/notes.swf", BytesOf("plain text")},
      {"Game.app/Contents/Resources/more/deep.swf", second},
      {"readme.txt", BytesOf("hello")},
  });
  ASSERT_TRUE(result.complete());
  EXPECT_EQ(result.kind, ProjectorKind::kMacBundle);
  EXPECT_EQ(result.label_base, "Space Game");
  EXPECT_EQ(result.main_movie, std::optional<size_t>(0));
  ASSERT_EQ(result.movies.size(), 2u);
  const std::pair<std::string, std::vector<uint8_t>> expected[] = {
      {"Game.app/Contents/Resources/movie.swf", main},
      {"Game.app/Contents/Resources/second.swf", second},
  };
  for (size_t i = 0; i < 2; ++i) {
    const embed_headinf& movie = result.movies[i];
    EXPECT_EQ(movie.member_name, expected[i].first);
    EXPECT_EQ(movie.layout, MovieLayout::kMacBundle);
    EXPECT_EQ(movie.stored_length, expected[i].second.size());
    // A movie need not have an exact copy of its own; without one, the temporary file holds the
    // bytes to compare.
    const auto& stored = movie.exact_path.empty() ? movie.temp_path : movie.exact_path;
    EXPECT_EQ(testing::ReadBytes(stored), expected[i].second) << movie.member_name;
  }
  std::vector<std::pair<Kind, std::string>> notes;
  for (const ImportNote& note : result.notes) notes.emplace_back(note.kind, note.member);
  // The whole list is compared, so an additional note for one of the silent members would fail as
  // well. notes.swf has a proper name and place, and only its content rules it out.
  EXPECT_EQ(notes, (std::vector<std::pair<Kind, std::string>>{
                       {Kind::kUnsafeMemberName, "../x.swf"},
                       {Kind::kUnsafeMemberName, "/games/Game.app/Contents/Resources/abs.swf"},
                       {Kind::kUnsafeMemberName, "Game.app/Contents/Resources/../../../up.swf"},
                       {Kind::kUnsafeMemberName, "Game.app\\Contents\\Resources\\back.swf"},
                       {Kind::kMemberNotAMovie, "Game.app/Contents/Resources/notes.swf"},
                   }));
}

// A member inflating to more than it claims is stopped at the member limit
// (a note) or at the import's budget (the import stops, keeping what it
// found), never held whole.
TEST_F(ZippedBundleTest, InflatingIsHeldToTheMemberLimitAndTheBudget) {
  const std::vector<uint8_t> zeros(64u << 20, 0);
  std::vector<ZipEntry> zip = {{"Game.app/Contents/Resources/movie.swf", PlainMovie()},
                               {"Game.app/Contents/Resources/zeros.swf", zeros}};
  // The false claim of 1000 bytes is below both limits, so a check of claimed sizes alone would
  // let the 64 MiB through. Only counting while inflating can stop them.
  zip[1].claimed_size = 1000;
  options_.member_limit = 1u << 20;
  ImportResult result = Import(zip);
  ASSERT_EQ(result.movies.size(), 1u);
  ASSERT_EQ(result.notes.size(), 1u);
  EXPECT_EQ(result.notes[0].kind, Kind::kOversizedMember);
  EXPECT_TRUE(result.complete());

  // The member limit goes back to its default so that the budget of 8 MiB for the whole import is
  // what ends it. The first movie stays in the result, but this time the import is not complete.
  options_.member_limit = kDefaultMemberLimit;
  options_.inflated_limit = 8u << 20;
  result = Import(zip);
  EXPECT_EQ(result.movies.size(), 1u);
  ASSERT_TRUE(result.budget_stop);
  EXPECT_EQ(result.budget_stop->limit, BudgetLimit::kInflated);
}

TEST_F(ZippedBundleTest, DamagedMemberIsListedMarkedAndAZipWithoutABundleIsAPlainProjector) {
  std::vector<ZipEntry> damaged = {{"Game.app/Contents/Resources/movie.swf", PlainMovie()},
                                   {"Game.app/Contents/Resources/x.swf", PlainMovie()}};
  // Only the checksum is wrong and the data are whole, so the movie can still be listed. The mark
  // and the note belong to this member alone.
  damaged[1].claimed_crc = 0x12345678;
  ImportResult result = Import(damaged);
  ASSERT_EQ(result.movies.size(), 2u);
  EXPECT_FALSE(result.movies[0].damaged);
  EXPECT_TRUE(result.movies[1].damaged);
  ASSERT_EQ(result.notes.size(), 1u);
  EXPECT_EQ(result.notes[0].kind, Kind::kDamagedMember);

  // The member is stored, not deflated, so the movie's bytes stand unchanged in the file and its
  // signature can be found there as in any plain projector.
  result = Import({{"movie.swf", PlainMovie(), testing::kZipStored}});
  EXPECT_EQ(result.kind, ProjectorKind::kPlain);
  ASSERT_EQ(result.movies.size(), 1u);
  EXPECT_EQ(result.movies[0].layout, MovieLayout::kSignature);
}

TEST(ZipMemberNames, SafeNamesAndTheBundleTheyLieIn) {
  // With one bundle inside another, the innermost one counts. "Game.app/" names the bundle itself
  // with nothing inside, so it has no split. "..swf" is safe because only a path part that is
  // exactly ".." leads upwards, while a drive prefix, a backslash or a leading slash makes a name
  // unsafe.
  const struct {
    const char* name;
    bool safe;
    const char* bundle;  // nullptr: in no bundle
    const char* inside;
  } cases[] = {
      {"Game.app/Contents/Resources/movie.swf", true, "Game.app", "Contents/Resources/movie.swf"},
      {"games/Game.app/Contents/Info.plist", true, "games/Game.app", "Contents/Info.plist"},
      {"A.app/Contents/Helpers/B.app/Contents/Resources/m.swf", true, "A.app/Contents/Helpers/B.app",
       "Contents/Resources/m.swf"},
      {"Game.app/", true, nullptr, nullptr},
      {"movie.swf", true, nullptr, nullptr},
      {"__MACOSX/Game.app/Contents/Resources/._movie.swf", true, nullptr, nullptr},
      {"../Game.app/Contents/Resources/movie.swf", false, nullptr, nullptr},
      {"a/../../b.swf", false, nullptr, nullptr},
      {"/Game.app/Contents/Resources/movie.swf", false, nullptr, nullptr},
      {"C:Game.app/movie.swf", false, nullptr, nullptr},
      {"a\\b.swf", false, nullptr, nullptr},
      {"", false, nullptr, nullptr},
      {"..swf/x.swf", true, nullptr, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(IsSafeMemberName(c.name), c.safe);
    // Splitting is tried only on names that passed the check, the order in which the two functions
    // are meant to be used.
    if (!c.safe) continue;
    const auto split = SplitBundleMemberName(c.name);
    ASSERT_EQ(split.has_value(), c.bundle != nullptr);
    if (!split) continue;
    EXPECT_EQ(split->bundle, c.bundle);
    EXPECT_EQ(split->inside, c.inside);
  }
}

}  // namespace
}  // namespace pellucid
