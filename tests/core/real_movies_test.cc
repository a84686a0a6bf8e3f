// Real movies made by other tools, embedded in synthetic projectors: each
// must be found with the facts an independent reader gave for it.
#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <sstream>

#include "core/projector_import.h"
#include "tests/testing/input_path.h"
#include "tests/testing/lzma_movie_builder.h"
#include "tests/testing/projector_builder.h"
#include "tests/testing/scoped_temp_dir.h"

namespace pellucid {
namespace {

using testing::ProjectorBuilder;
using testing::ScopedTempDir;

const std::filesystem::path kMovies = std::filesystem::path(PELLUCID_FIXTURES_DIR) / "swf";

struct Facts {
  std::string file, signature;
  int32_t version, declared_length, nbits, x_min, x_max, y_min, y_max, frame_rate, frame_count;
};

// The header facts a record holds and the facts file lists, in the same order.
std::vector<int32_t> HeaderFacts(const embed_headinf& r) {
  return {r.version, r.file_length, static_cast<int32_t>(r.rect_bits),
          r.x_min,   r.x_max,       r.y_min,
          r.y_max,   r.frame_rate,  r.frame_count};
}
std::vector<int32_t> HeaderFacts(const Facts& f) {
  return {f.version, f.declared_length, f.nbits,      f.x_min,      f.x_max,
          f.y_min,   f.y_max,           f.frame_rate, f.frame_count};
}

std::vector<Facts> ReadFacts() {
  std::ifstream in(kMovies / "facts.tsv");
  std::string line;
  std::getline(in, line);  // column names
  std::vector<Facts> facts;
  while (std::getline(in, line)) {
    std::istringstream row(line);
    Facts f;
    row >> f.file >> f.signature >> f.version >> f.declared_length >> f.nbits >> f.x_min >>
        f.x_max >> f.y_min >> f.y_max >> f.frame_rate >> f.frame_count;
    if (row) facts.push_back(f);
  }
  return facts;
}

std::vector<uint8_t> Inflate(const std::vector<uint8_t>& movie, size_t capacity) {
  std::vector<uint8_t> body(capacity);
  z_stream stream{};
  inflateInit(&stream);
  stream.next_in = const_cast<Bytef*>(movie.data() + 8);
  stream.avail_in = static_cast<uInt>(movie.size() - 8);
  stream.next_out = body.data();
  stream.avail_out = static_cast<uInt>(body.size());
  inflate(&stream, Z_FINISH);
  body.resize(stream.total_out);
  inflateEnd(&stream);
  return body;
}

class RealMoviesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!std::filesystem::is_directory(kMovies))
      GTEST_SKIP() << "real movies not available at " << kMovies;
    facts_ = ReadFacts();
    ASSERT_FALSE(facts_.empty());
  }

  MovieList Scan(const ProjectorBuilder& projector) {
    projector.WriteTo(input_);
    MovieList list = ImportProjector(input_, options_).movies;
    std::filesystem::remove(input_);
    return list;
  }

  ImportOptions options_;
  std::filesystem::path input_ = testing::UniqueInputPath("real-movies.exe");
  ScopedTempDir temp_;
  std::vector<Facts> facts_;
};

TEST_F(RealMoviesTest, EveryMovieIsFoundWithItsFactsAndWrittenBackFaithfully) {
  // Movies that inflate to more than five times their stored size need
  // enough bytes behind them; the padding at the end provides them.
  ProjectorBuilder projector(8192);
  std::map<int64_t, std::pair<Facts, std::vector<uint8_t>>> expected;
  for (const auto& f : facts_) {
    auto movie = ProjectorBuilder::ReadFile(kMovies / f.file);
    expected[projector.Append(movie)] = {f, movie};
    projector.Pad(64);
  }
  projector.Pad(256 * 1024);
  MovieList list = Scan(projector);

  for (const auto& [offset, entry] : expected) {
    const auto& [f, movie] = entry;
    auto found = std::find_if(list.begin(), list.end(),
                              [&](const embed_headinf& r) { return r.movie_offset == offset; });
    ASSERT_NE(found, list.end()) << f.file;
    EXPECT_EQ(found->signature, f.signature) << f.file;
    EXPECT_EQ(found->compressed, f.signature == "CWS" ? 1u : 0u) << f.file;
    EXPECT_EQ(HeaderFacts(*found), HeaderFacts(f)) << f.file;
    const auto written = ProjectorBuilder::ReadFile(found->temp_path);
    if (!found->compressed) {
      EXPECT_EQ(written, movie) << f.file;
      continue;
    }
    ASSERT_GE(written.size(), 8u);
    EXPECT_TRUE(std::equal(movie.begin(), movie.begin() + 8, written.begin())) << f.file;
    const size_t capacity = static_cast<size_t>(f.declared_length);
    EXPECT_EQ(Inflate(written, capacity), Inflate(movie, capacity)) << f.file;
  }
  list.clear();
  EXPECT_TRUE(temp_.Entries().empty());
}

TEST_F(RealMoviesTest, HighlyCompressedMovieLastInTheFileIsRejected) {
  // Inflates to 1154253 bytes from 171744: a fifth of the declared length
  // reaches past the end of the file when nothing follows the movie.
  ProjectorBuilder projector(300 * 1024);
  const auto movie = ProjectorBuilder::ReadFile(kMovies / "trace_getvariable-exhaustive-8.swf");
  projector.Append(movie);
  EXPECT_TRUE(Scan(projector).empty());
  projector.Pad(60000);  // now a fifth of it lies inside the file
  MovieList list = Scan(projector);
  EXPECT_EQ(list.size(), 1u);
  list.clear();
}

TEST_F(RealMoviesTest, EveryMoviePlacedLastBehindATrailerIsFoundExactly) {
  // A projector made for each movie: stub, the movie, the trailer. The
  // signature scan rejects some of them (those that inflate to more than five
  // times their stored size); the trailer finds every one, and the records
  // the signature scan does give are the same with and without the trailer.
  options_.keep_exact_copies = true;
  for (const auto& f : facts_) {
    SCOPED_TRACE(f.file);
    const auto movie = ProjectorBuilder::ReadFile(kMovies / f.file);
    ProjectorBuilder projector(300 * 1024);
    const auto at = static_cast<int64_t>(projector.Append(movie));
    MovieList without_trailer = Scan(projector);
    projector.Append(testing::ProjectorTrailer(static_cast<uint32_t>(movie.size())));
    MovieList list = Scan(projector);

    ASSERT_EQ(list.size(), 1u);
    const embed_headinf& found = list[0];
    EXPECT_EQ(found.movie_offset, at);
    // The trailer's 8 bytes can make the fifth-of-length test pass; what the
    // signature scan accepts stays found by its signature.
    if (!without_trailer.empty()) {
      EXPECT_EQ(found.layout, MovieLayout::kSignature);
    }
    if (f.file == "trace_getvariable-exhaustive-8.swf") {
      EXPECT_EQ(found.layout, MovieLayout::kWindowsTrailer);
    }
    EXPECT_EQ(HeaderFacts(found), HeaderFacts(f));
    EXPECT_EQ(found.stored_length, movie.size());
    EXPECT_EQ(ProjectorBuilder::ReadFile(ExactCopyPath(found)), movie);
    if (!without_trailer.empty()) {
      EXPECT_EQ(ProjectorBuilder::ReadFile(without_trailer[0].temp_path),
                ProjectorBuilder::ReadFile(found.temp_path));
    }
    without_trailer.clear();
    list.clear();
  }
  EXPECT_TRUE(temp_.Entries().empty());
}

TEST_F(RealMoviesTest, LzmaFormOfEveryMovieHasTheFactsOfItsOriginal) {
  ProjectorBuilder projector(8192);
  std::map<int64_t, Facts> expected;
  std::map<int64_t, std::vector<uint8_t>> stored;
  for (const auto& f : facts_) {
    auto movie = ProjectorBuilder::ReadFile(kMovies / f.file);
    if (f.signature == "CWS") {
      const auto body = Inflate(movie, static_cast<size_t>(f.declared_length));
      movie.resize(8);
      movie.insert(movie.end(), body.begin(), body.end());
    }
    const auto lzma = testing::LzmaMovie(movie, {f.frame_count % 2 == 0});
    const auto at = static_cast<int64_t>(projector.Append(lzma));
    expected[at] = f;
    stored[at] = lzma;
    projector.Pad(16);
  }
  projector.Pad(256 * 1024);  // declared lengths stay within five times the file
  MovieList list = Scan(projector);
  for (const auto& [at, f] : expected) {
    EXPECT_TRUE(std::any_of(list.begin(), list.end(), [at = at](const embed_headinf& r) {
      return r.movie_offset == at;
    })) << f.file;
  }
  for (const auto& found : list) {
    ASSERT_TRUE(expected.count(found.movie_offset));
    const Facts& f = expected[found.movie_offset];
    SCOPED_TRACE(f.file);
    EXPECT_EQ(found.compression, Compression::kLzma);
    EXPECT_EQ(HeaderFacts(found), HeaderFacts(f));
    EXPECT_EQ(ProjectorBuilder::ReadFile(found.temp_path), stored[found.movie_offset]);
  }
  list.clear();
}

}  // namespace
}  // namespace pellucid
