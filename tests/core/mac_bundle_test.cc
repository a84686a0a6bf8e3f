// Mac projectors given as their bundle folder: the ".swf" files directly in
// Contents/Resources are the movies, each taken whole, movie.swf first; the
// property list names their labels when its name can name files.
#include "core/mac_bundle.h"

#include <gtest/gtest.h>

#include "core/bundle_names.h"
#include "core/projector_import.h"
#include "sample/swf_writer.h"
#include "tests/testing/bundle_builder.h"
#include "tests/testing/scoped_temp_dir.h"
#include "tests/testing/test_movies.h"

namespace pellucid {
namespace {

using testing::BytesOf;
using testing::HighlyCompressedMovie;
using testing::InfoPlist;
using testing::ReadBytes;

// The tests pass different frame counts so the movies differ in their bytes. A result that swapped
// two of them would then fail the content comparison and not just the name check.
std::vector<uint8_t> PlainMovie(uint16_t frames = 1) {
  SwfMovieSpec spec;
  spec.frame_count = frames;
  return BuildSwfMovie(spec);
}

class MacBundleTest : public ::testing::Test {
 protected:
  // Exact copies are switched on so the bytes of every imported movie can be compared with the
  // file put into the bundle, even for a compressed one whose temporary file may be stored in
  // another form.
  ImportResult Import(const std::filesystem::path& bundle) {
    ImportOptions options;
    options.keep_exact_copies = true;
    return ImportProjector(bundle, options);
  }

  testing::BundleFolder folder_;  // made before the temporary folder is redirected
  testing::ScopedTempDir temp_;
};

TEST_F(MacBundleTest, ResourcesMoviesTakenWholeMainMovieFirst) {
  const auto main = HighlyCompressedMovie();
  const auto extra = PlainMovie(2), other = PlainMovie(3);
  folder_.Add("Game.app/Contents/Info.plist", BytesOf(InfoPlist("Space Game")));
  // The literal is split after \x7f because a hex escape takes every hex digit that follows, and
  // the E of ELF would be read as part of it.
  folder_.Add("Game.app/Contents/MacOS/Projector", BytesOf("\x7f" "ELF not really"));
  folder_.Add("Game.app/Contents/Resources/b.SWF", other);
  folder_.Add("Game.app/Contents/Resources/movie.swf", main);
  folder_.Add("Game.app/Contents/Resources/Extra.swf", extra);
  // This file has the right name but not the content. It costs one note, while the import still
  // counts as complete and the other movies are kept.
  folder_.Add("Game.app/Contents/Resources/readme.swf", BytesOf("not a movie at all"));
  // This and the icon below hold real movies, so only the subfolder and the extension can keep
  // them out. Neither leaves a note.
  folder_.Add("Game.app/Contents/Resources/deeper/hidden.swf", PlainMovie());
  folder_.Add("Game.app/Contents/Resources/icon.icns", PlainMovie());

  const ImportResult result = Import(folder_.root() / "Game.app");
  ASSERT_TRUE(result.complete());
  EXPECT_EQ(result.kind, ProjectorKind::kMacBundle);
  EXPECT_EQ(result.label_base, "Space Game");
  EXPECT_EQ(result.main_movie, std::optional<size_t>(0));
  // The trailing separator matters: as paths, "Resources/" and "Resources" compare unequal.
  EXPECT_EQ(result.movie_folder, folder_.root() / "Game.app" / "Contents/Resources/");
  // After movie.swf the order is by character code, not alphabetical without case: "Extra.swf"
  // precedes "b.SWF" because E is 0x45 and b is 0x62.
  const std::vector<std::pair<std::string, std::vector<uint8_t>>> expected = {
      {"Contents/Resources/movie.swf", main},
      {"Contents/Resources/Extra.swf", extra},
      {"Contents/Resources/b.SWF", other},
  };
  ASSERT_EQ(result.movies.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    const embed_headinf& movie = result.movies[i];
    SCOPED_TRACE(movie.member_name);
    EXPECT_EQ(movie.member_name, expected[i].first);
    EXPECT_EQ(movie.layout, MovieLayout::kMacBundle);
    EXPECT_EQ(movie.movie_offset, 0);
    EXPECT_EQ(movie.stored_length, expected[i].second.size());
    // An empty exact_path means there is no separate copy, and the temporary file itself must then
    // hold the original bytes.
    const auto& stored = movie.exact_path.empty() ? movie.temp_path : movie.exact_path;
    EXPECT_EQ(ReadBytes(stored), expected[i].second);
  }
  ASSERT_EQ(result.notes.size(), 1u);
  EXPECT_EQ(result.notes[0].kind, ImportNote::Kind::kMemberNotAMovie);
  EXPECT_EQ(result.notes[0].member, "Contents/Resources/readme.swf");
}

TEST_F(MacBundleTest, LabelFromPropertyListOnlyWhenItCanNameFiles) {
  const struct {
    const char* plist;  // nullptr: none
    const char* label;
  } cases[] = {
      {nullptr, "Game"},
      {"\xe5\xa4\xa9\xe7\xa9\xba", "\xe5\xa4\xa9\xe7\xa9\xba"},  // kept as UTF-8
      {"../../escaped", "Game"},
      {"C:evil", "Game"},
      {"", "Game"},
      {"bad\tname", "Game"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.plist ? c.plist : "(no property list)");
    // Each case starts from an empty bundle, so a property list left by the case before cannot
    // supply the label.
    std::filesystem::remove_all(folder_.root() / "Game.app");
    folder_.Add("Game.app/Contents/Resources/movie.swf", PlainMovie());
    if (c.plist) folder_.Add("Game.app/Contents/Info.plist", BytesOf(InfoPlist(c.plist)));
    // As a shell completes a folder's name: with a separator after it.
    const ImportResult result = Import((folder_.root() / "Game.app") += "/");
    ASSERT_EQ(result.movies.size(), 1u);
    // The path keeps its trailing separator here too, so the fallback has to find "Game" although
    // the last path component is empty.
    EXPECT_EQ(MovieBaseName(folder_.root() / "Game.app/", result), c.label);
  }
}

TEST_F(MacBundleTest, BinaryPropertyListAndNoResourcesLeaveNoMovieAndNoError) {
  // The label comes from the folder's name, as this property list is in the binary form and yields
  // none.
  folder_.Add("Empty.app/Contents/Info.plist", BytesOf("bplist00\xd1\x01\x02"));
  const ImportResult result = Import(folder_.root() / "Empty.app");
  EXPECT_TRUE(result.complete());
  EXPECT_TRUE(result.movies.empty());
  EXPECT_EQ(result.label_base, "Empty");
}

TEST(BundleNames, BundleAndMovieNames) {
  EXPECT_TRUE(HasBundleName(std::filesystem::path("a/Game.APP")));
  EXPECT_TRUE(HasBundleName(std::filesystem::path("a/Game.app/")));
  // With nothing before the extension, ".app" is a plain hidden name and not a bundle.
  EXPECT_FALSE(HasBundleName(std::filesystem::path(".app")));
  EXPECT_FALSE(HasBundleName(std::filesystem::path("Game.apps")));
  // The main movie is recognised in any letter case: MOVIE.SWF moves from second place to the
  // front, and the rest follow sorted.
  std::vector<std::string> names = {"z.swf", "MOVIE.SWF", "A.swf", "b.swf"};
  SortBundleMovies(names);
  EXPECT_EQ(names, (std::vector<std::string>{"MOVIE.SWF", "A.swf", "b.swf", "z.swf"}));
}

}  // namespace
}  // namespace pellucid
