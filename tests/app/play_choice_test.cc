#include "app/workflow/play_choice.h"

#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <string>

#include "core/projector_import.h"
#include "tests/testing/scoped_temp_dir.h"

namespace pellucid {
namespace {

embed_headinf Record(int32_t x_min, int32_t x_max, int32_t y_min, int32_t y_max) {
  embed_headinf record;
  record.x_min = x_min;
  record.x_max = x_max;
  record.y_min = y_min;
  record.y_max = y_max;
  return record;
}

// Twenty twips to the pixel, the extent of the rectangle, whole pixels
// toward zero.
TEST(FrameSizeInPixels, RectangleExtentInWholePixels) {
  const struct {
    embed_headinf record;
    int32_t width, height;
  } cases[] = {
      {Record(0, 8000, 0, 6000), 400, 300},
      {Record(0, 8019, 0, 6039), 400, 301},
      {Record(-200, 8000, 400, 6000), 410, 280},
      {Record(0, 19, 0, 0), 0, 0},
      {Record(0, 20 * 8191, 0, 20 * 8191), 8191, 8191},
  };
  for (const auto& c : cases) {
    const FrameSize size = FrameSizeInPixels(c.record);
    EXPECT_EQ(size.width, c.width) << c.record.x_min << ".." << c.record.x_max;
    EXPECT_EQ(size.height, c.height) << c.record.y_min << ".." << c.record.y_max;
  }
  EXPECT_EQ(PixelsToTwips(TwipsToPixels(8000)), 8000);
}

class MainMovieTest : public ::testing::Test {
 protected:
  // A result of `count` movies of different frames, the n-th 100 + n pixels
  // wide.
  ImportResult ResultOf(size_t count) {
    ImportResult result;
    for (size_t i = 0; i < count; ++i) {
      embed_headinf record = Record(0, int32_t(20 * (100 + i)), 0, 20 * 50);
      record.temp_path = dir_.path() / ("~tmp" + std::to_string(i) + ".swf");
      result.movies.push_back(std::move(record));
    }
    return result;
  }

  testing::ScopedTempDir dir_;
};

TEST_F(MainMovieTest, NoMovieNoChoice) {
  EXPECT_FALSE(ChooseMainMovie(dir_.path() / "demo.exe", ResultOf(0)));
}

// The movie the projector names, else its first, labelled as the list
// labels it, beside the projector's files or a bundle's resources.
TEST_F(MainMovieTest, TheNamedMovieElseTheFirstBesideItsFiles) {
  const auto projector = dir_.path() / "games" / "demo.exe";
  const auto resources = dir_.path() / "Game.app" / "Contents" / "Resources";
  const struct {
    std::optional<size_t> main_movie;
    std::string label_base;
    std::filesystem::path movie_folder;
    size_t chosen;
    std::u16string label;
    std::filesystem::path folder;
  } cases[] = {
      {std::nullopt, "", {}, 0, u"demo[0].swf", projector.parent_path()},
      {2, "", {}, 2, u"demo[2].swf", projector.parent_path()},
      {1, "Game", resources, 1, u"Game[1].swf", resources},
  };
  for (const auto& c : cases) {
    ImportResult result = ResultOf(3);
    result.main_movie = c.main_movie;
    result.label_base = c.label_base;
    result.movie_folder = c.movie_folder;
    const std::optional<PlayChoice> choice = ChooseMainMovie(projector, result);
    ASSERT_TRUE(choice);
    EXPECT_EQ(choice->movie, result.movies[c.chosen].temp_path);
    EXPECT_EQ(choice->label, c.label);
    EXPECT_EQ(choice->size.width, int32_t(100 + c.chosen));
    EXPECT_EQ(choice->size.height, 50);
    EXPECT_EQ(choice->folder, c.folder);
  }
}

// Only what can be read without waiting on a writer is played at start-up.
TEST_F(MainMovieTest, OnlyFilesAndBundlesAreReadAtStartUp) {
  const auto file = dir_.path() / "demo.exe";
  { std::ofstream(file) << "MZ"; }
  std::filesystem::create_directories(dir_.path() / "Game.app" / "Contents");
  EXPECT_TRUE(ReadsWithoutWaiting(file));
  EXPECT_TRUE(ReadsWithoutWaiting(dir_.path() / "Game.app"));
  EXPECT_FALSE(ReadsWithoutWaiting(dir_.path() / "missing.exe"));
  EXPECT_FALSE(ReadsWithoutWaiting(dir_.path()));
}

}  // namespace
}  // namespace pellucid
