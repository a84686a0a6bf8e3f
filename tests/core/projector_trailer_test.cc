// The Windows projector trailer: the movie it names is found even where the
// signature scan rejects it, exactly once, and hostile trailers add nothing.
#include "core/projector_trailer.h"

#include <gtest/gtest.h>

#include "core/projector_import.h"
#include "core/projector_scanner.h"
#include "sample/swf_writer.h"
#include "tests/testing/lzma_movie_builder.h"
#include "tests/testing/projector_builder.h"
#include "tests/testing/projector_scan_test.h"

namespace pellucid {
namespace {

using testing::ProjectorBuilder;
using testing::ProjectorTrailer;

// A compressed movie that inflates to far more than five times its size.
std::vector<uint8_t> HighlyCompressedMovie() {
  SwfMovieSpec spec;
  spec.signature = "CWS";
  spec.tags.assign(20000, 0);
  return BuildSwfMovie(spec);
}

class ProjectorTrailerTest : public testing::ProjectorScanTest {
 protected:
  ProjectorTrailerTest() { options_.keep_exact_copies = true; }

  // Imports the projector, whose one movie must be the trailer's, stored as
  // `stored`; the whole input is scanned.
  MovieList ImportTheTrailerMovie(const ProjectorBuilder& projector,
                                  const std::vector<uint8_t>& stored) {
    ImportResult result = Import(projector);
    EXPECT_TRUE(result.complete());
    MovieList list = std::move(result.movies);
    EXPECT_EQ(list.size(), 1u);
    if (list.size() == 1) {
      EXPECT_EQ(list[0].layout, MovieLayout::kWindowsTrailer);
      EXPECT_EQ(list[0].stored_length, stored.size());
      EXPECT_EQ(ProjectorBuilder::ReadFile(ExactCopyPath(list[0])), stored);
    }
    return list;
  }
};

// An uncompressed movie whose declared length runs far past the file's end.
std::vector<uint8_t> OverlongPlainMovie() {
  SwfMovieSpec spec;
  spec.declared_length = 5000;
  return BuildSwfMovie(spec);
}

TEST_F(ProjectorTrailerTest, FindsTheLastMovieTheSignatureScanRejects) {
  for (const auto& movie : {HighlyCompressedMovie(), OverlongPlainMovie()}) {
    SCOPED_TRACE(std::string(movie.begin(), movie.begin() + 3));
    ProjectorBuilder projector;
    projector.Append(movie);
    MovieList without_trailer = Scan(projector);
    EXPECT_TRUE(without_trailer.empty()) << "rejected without a trailer";
    without_trailer.clear();
    projector.Append(ProjectorTrailer(static_cast<uint32_t>(movie.size())));
    MovieList list = Scan(projector);

    ASSERT_EQ(list.size(), 1u);
    const embed_headinf& found = list[0];
    EXPECT_EQ(found.movie_offset, 4096);
    EXPECT_EQ(found.layout, MovieLayout::kWindowsTrailer);
    EXPECT_EQ(found.file_length, static_cast<int32_t>(movie[4] | (movie[5] << 8)));
    EXPECT_EQ(found.x_max, 11000);
    EXPECT_EQ(found.stored_length, movie.size());
    EXPECT_EQ(ProjectorBuilder::ReadFile(ExactCopyPath(found)), movie);
    list.clear();
    EXPECT_TRUE(temp_.Entries().empty());
  }
}

// The trailer vouches for every byte it names, also those after the end of
// a compressed movie's stream: the exact copy holds them all.
TEST_F(ProjectorTrailerTest, ExactCopyHoldsEveryByteTheTrailerNames) {
  std::vector<uint8_t> movie = HighlyCompressedMovie();
  const size_t stream_end = movie.size();
  movie.resize(stream_end + 100, 0x5A);
  ProjectorBuilder projector;
  projector.Append(movie);
  projector.Append(ProjectorTrailer(static_cast<uint32_t>(movie.size())));
  MovieList list = ImportTheTrailerMovie(projector, movie);
  list.clear();
  EXPECT_TRUE(temp_.Entries().empty());
}

TEST_F(ProjectorTrailerTest, MovieFoundByItsSignatureIsNotListedAgain) {
  SwfMovieSpec spec;
  const auto movie = BuildSwfMovie(spec);
  ProjectorBuilder projector;
  projector.Append(movie);
  projector.Append(ProjectorTrailer(static_cast<uint32_t>(movie.size())));
  MovieList list = Scan(projector);
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0].layout, MovieLayout::kSignature);
  list.clear();
}

TEST_F(ProjectorTrailerTest, TheTrailersMovieIsTheMainMovieWhicheverWayItWasFound) {
  SwfMovieSpec spec;
  const auto first = BuildSwfMovie(spec);
  const auto plain_last = BuildSwfMovie(spec);
  const auto rejected_last = OverlongPlainMovie();
  const struct {
    const std::vector<uint8_t>* last;
    bool with_trailer;
    std::optional<size_t> main;
  } cases[] = {
      {&plain_last, true, 1},     // found by its signature too
      {&rejected_last, true, 1},  // found by the trailer only
      {&plain_last, false, std::nullopt},
  };
  for (const auto& c : cases) {
    ProjectorBuilder projector;
    projector.Append(first);
    projector.Append(*c.last);
    if (c.with_trailer) projector.Append(ProjectorTrailer(uint32_t(c.last->size())));
    ImportResult result = Import(projector);
    EXPECT_EQ(result.movies.size(), 2u);
    EXPECT_EQ(result.main_movie, c.main) << c.with_trailer;
  }
}

TEST_F(ProjectorTrailerTest, HostileTrailersAddNothing) {
  const auto movie = HighlyCompressedMovie();
  const auto size = static_cast<uint32_t>(movie.size());
  struct Case {
    const char* name;
    std::vector<uint8_t> tail;  // what follows the movie
  };
  const Case cases[] = {
      {"length 0", ProjectorTrailer(0)},
      {"length 7", ProjectorTrailer(7)},
      {"length beyond the file", ProjectorTrailer(size + 4096 + 1)},
      {"length of 4 GiB", ProjectorTrailer(0xFFFFFFFF)},
      {"pointing into the movie", ProjectorTrailer(size - 3)},
      {"pointing in front of the movie", ProjectorTrailer(size + 1)},
      {"pointing at a header the reader rejects",
       [] {
         std::vector<uint8_t> tail = {'F', 'W', 'S', 0, 16, 0, 0, 0};  // version 0
         tail.resize(16, 0x40);
         const auto trailer = ProjectorTrailer(16);
         tail.insert(tail.end(), trailer.begin(), trailer.end());
         return tail;
       }()},
      {"wrong magic", {0x56, 0x34, 0x12, 0xFB, 0, 0, 0, 0}},
      {"cut trailer", {0x56, 0x34, 0x12, 0xFA, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ProjectorBuilder projector;
    projector.Append(movie);
    projector.Append(c.tail);
    MovieList list = Scan(projector);
    EXPECT_TRUE(list.empty());
    list.clear();
  }
}

TEST_F(ProjectorTrailerTest, FileThatIsNothingButATrailerHasNoMovie) {
  ProjectorBuilder projector(0);
  projector.Append(ProjectorTrailer(0));
  EXPECT_TRUE(Scan(projector).empty());
}

TEST_F(ProjectorTrailerTest, LzmaMovieBehindATrailerIsListedOnce) {
  SwfMovieSpec spec;
  const auto movie = testing::LzmaMovie(BuildSwfMovie(spec), {false});
  ProjectorBuilder projector;
  projector.Append(movie);
  projector.Append(ProjectorTrailer(static_cast<uint32_t>(movie.size())));
  MovieList list = Scan(projector);
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0].compression, Compression::kLzma);
  EXPECT_EQ(ProjectorBuilder::ReadFile(ExactCopyPath(list[0])), movie);
  list.clear();
}

// Movies that inflate to far more than five times a projector with a small
// stub: the signature scan's length test rejects them.
struct LargeMovie {
  const char* kind;
  std::vector<uint8_t> bytes;
};

std::vector<LargeMovie> MoviesLargerThanFiveTimesTheFile() {
  SwfMovieSpec spec;
  spec.tags.assign(20000, 0);
  return {{"zlib", HighlyCompressedMovie()},
          {"lzma", testing::LzmaMovie(BuildSwfMovie(spec), {false})}};
}

int32_t DeclaredLength(const std::vector<uint8_t>& movie) {
  return static_cast<int32_t>(movie[4] | (movie[5] << 8) | (movie[6] << 16) |
                              (static_cast<uint32_t>(movie[7]) << 24));
}

constexpr size_t kSmallStub = 64;

TEST_F(ProjectorTrailerTest, TrailerMovieOfAnySizeIsFoundTheScanKeepsItsLengthTest) {
  for (const LargeMovie& movie : MoviesLargerThanFiveTimesTheFile()) {
    SCOPED_TRACE(movie.kind);
    ProjectorBuilder projector(kSmallStub);
    projector.Append(movie.bytes);
    const uint64_t file_size = kSmallStub + movie.bytes.size() + 8;
    ASSERT_GT(static_cast<uint64_t>(DeclaredLength(movie.bytes)), 6 * file_size);
    EXPECT_TRUE(Scan(projector).empty()) << "the signature scan rejects it";
    projector.Append(ProjectorTrailer(static_cast<uint32_t>(movie.bytes.size())));
    MovieList list = ImportTheTrailerMovie(projector, movie.bytes);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].movie_offset, static_cast<int64_t>(kSmallStub));
    EXPECT_EQ(list[0].file_length, DeclaredLength(movie.bytes));
    list.clear();
    EXPECT_TRUE(temp_.Entries().empty());
  }
}

// What decompressing the trailer's movie may cost is what the budget has
// left: a movie that needs more is not listed and the import says it
// stopped at the budget.
TEST_F(ProjectorTrailerTest, TrailerMovieCostsNoMoreThanTheBudgetLeaves) {
  options_.inflated_limit = 10000;
  for (const LargeMovie& movie : MoviesLargerThanFiveTimesTheFile()) {
    SCOPED_TRACE(movie.kind);
    ASSERT_GT(DeclaredLength(movie.bytes), 10000 + 8);
    ProjectorBuilder projector(kSmallStub);
    projector.Append(movie.bytes);
    projector.Append(ProjectorTrailer(static_cast<uint32_t>(movie.bytes.size())));
    ImportResult result = Import(projector);
    EXPECT_TRUE(result.movies.empty());
    ASSERT_TRUE(result.budget_stop);
    EXPECT_EQ(result.budget_stop->limit, BudgetLimit::kInflated);
    EXPECT_TRUE(temp_.Entries().empty());
  }
}

// What an earlier movie inflated counts against the trailer's movie, even
// though little of it was written: a compressed movie found by the scan
// inflates to several kilobytes but its file holds about a hundred bytes.
// The limit leaves room for the trailer's movie beside what was written,
// not beside what was inflated, so the trailer's movie must stay out.
TEST_F(ProjectorTrailerTest, TrailerMovieCostsWhatEarlierMoviesLeftOfTheInflatedBudget) {
  SwfMovieSpec description;
  description.signature = "CWS";
  description.tags.assign(4000, 0);
  const std::vector<uint8_t> earlier = BuildSwfMovie(description);
  const uint64_t earlier_body = DeclaredLength(earlier) - 8;
  for (const LargeMovie& movie : MoviesLargerThanFiveTimesTheFile()) {
    SCOPED_TRACE(movie.kind);
    const uint64_t body = DeclaredLength(movie.bytes) - 8;
    options_.inflated_limit = body + earlier_body / 2;
    ProjectorBuilder projector(kSmallStub);
    projector.Append(earlier);
    projector.Pad(1000);  // room for the scan's length test to take it
    projector.Append(movie.bytes);
    projector.Append(ProjectorTrailer(static_cast<uint32_t>(movie.bytes.size())));
    ImportResult result = Import(projector);
    EXPECT_EQ(result.movies.size(), 1u) << "the trailer's movie is not listed";
    if (!result.movies.empty()) {
      EXPECT_EQ(result.movies[0].layout, MovieLayout::kSignature);
      EXPECT_EQ(result.movies[0].file_length, DeclaredLength(earlier));
    }
    EXPECT_TRUE(result.budget_stop);
    if (result.budget_stop) {
      EXPECT_EQ(result.budget_stop->limit, BudgetLimit::kInflated);
      EXPECT_EQ(result.budget_stop->limit_bytes, options_.inflated_limit);
    }
    result.movies.clear();
    EXPECT_TRUE(temp_.Entries().empty());
  }
}

// A trailer vouches for the extent, not for the declared length: a zlib
// movie declaring 2 GiB whose stream holds a few bytes is read as far as the
// stream goes, with a buffer sized by what it produces.
TEST_F(ProjectorTrailerTest, DeclaredLengthBeyondTheStreamIsReadAsFarAsTheStreamGoes) {
  std::vector<uint8_t> movie = HighlyCompressedMovie();
  const uint8_t huge[4] = {0xFF, 0xFF, 0xFF, 0x7F};
  std::copy(huge, huge + 4, movie.begin() + 4);
  ProjectorBuilder projector(kSmallStub);
  projector.Append(movie);
  projector.Append(ProjectorTrailer(static_cast<uint32_t>(movie.size())));
  MovieList list = ImportTheTrailerMovie(projector, movie);
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0].file_length, INT32_MAX);
  list.clear();
}

TEST(FindProjectorTrailerTest, NamesTheBytesInFrontOfIt) {
  auto image_of = [](uint32_t length) {
    std::vector<uint8_t> bytes(8, 'x');
    const auto trailer = ProjectorTrailer(length);
    bytes.insert(bytes.end(), trailer.begin(), trailer.end());
    FileImage image;
    image.bytes.reset(new uint8_t[bytes.size()]);
    std::copy(bytes.begin(), bytes.end(), image.bytes.get());
    image.size = static_cast<uint32_t>(bytes.size());
    return image;
  };
  const auto whole = FindProjectorTrailer(image_of(8));
  ASSERT_TRUE(whole);
  EXPECT_EQ(whole->offset, 0u);
  EXPECT_EQ(whole->length, 8u);
  EXPECT_FALSE(FindProjectorTrailer(image_of(9))) << "beyond the file's start";
  EXPECT_FALSE(FindProjectorTrailer(image_of(7))) << "shorter than a movie header";
}

}  // namespace
}  // namespace pellucid
