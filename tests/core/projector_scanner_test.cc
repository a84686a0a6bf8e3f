#include "core/projector_scanner.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <unistd.h>

#include <algorithm>
#include <cstring>

#include "core/signature_search.h"
#include "core/temp_movie_writer.h"
#include "platform/file_error.h"
#include "platform/temp_files.h"
#include "sample/swf_writer.h"
#include "tests/testing/file_size_limit.h"
#include "tests/testing/projector_builder.h"
#include "tests/testing/projector_scan_test.h"

namespace pellucid {
namespace {

using testing::ProjectorBuilder;

SwfMovieSpec Movie(const char* signature, uint16_t frames = 1) {
  SwfMovieSpec spec;
  spec.signature = signature;
  spec.frame = {0, 2000, 0, 1000};
  spec.frame_count = frames;
  spec.shapes = {{{0, 1000, 0, 500}, 10, 20, 30}};
  return spec;
}

class ProjectorScannerTest : public testing::ProjectorScanTest {};

TEST_F(ProjectorScannerTest, ListsPlainMoviesFirstThenCompressedOnesInFileOrder) {
  ProjectorBuilder projector;
  const size_t compressed_at = projector.Append(BuildSwfMovie(Movie("CWS")));
  projector.Pad(500);
  const size_t plain_at = projector.Append(BuildSwfMovie(Movie("FWS", 3)));
  projector.Pad(500);
  MovieList list = Scan(projector);
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0].movie_offset, static_cast<int64_t>(plain_at));
  EXPECT_EQ(list[0].frame_count, 3);
  EXPECT_EQ(list[1].movie_offset, static_cast<int64_t>(compressed_at));
  EXPECT_EQ(list[1].compressed, 1u);
  EXPECT_EQ(temp_.Entries(), (std::vector<std::string>{"~tmp0.swf", "~tmp1.swf"}));
  list.clear();
}

// Thrown by the work observer once a scan has read more than its budget, so
// a search whose cost grows faster than its input fails at once.
struct SearchBudgetExceeded {};
size_t search_budget = 0;

void SpendSearchBudget(size_t bytes) {
  if (bytes > search_budget) throw SearchBudgetExceeded{};
  search_budget -= bytes;
}

TEST_F(ProjectorScannerTest, DenseSignaturesAreSearchedInTimeLinearInTheInput) {
  constexpr size_t kSize = size_t{4} << 20;
  using namespace std::string_literals;
  for (const std::string& pattern : {"FWS"s, "fws"s, "FwS\0cWs"s}) {
    std::vector<uint8_t> dense;
    while (dense.size() < kSize) {
      dense.insert(dense.end(), pattern.begin(), pattern.end());
      dense.push_back(0);  // version 0: every candidate is rejected
    }
    ProjectorBuilder::WriteFile(input_, dense);
    search_budget = 2 * kSize;
    SetSearchWorkObserverForTesting(&SpendSearchBudget);
    MovieList list;
    EXPECT_NO_THROW(list = ImportProjector(input_, options_).movies) << pattern;
    SetSearchWorkObserverForTesting(nullptr);
    EXPECT_TRUE(list.empty());
  }
}

TEST_F(ProjectorScannerTest, UncompressedTempFileIsTheMovieAsFoundEvenInLowerCase) {
  ProjectorBuilder projector;
  const auto movie = BuildSwfMovie(Movie("fWs"));
  projector.Append(movie);
  projector.Pad(100);
  MovieList list = Scan(projector);
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0].signature, "fWs");
  EXPECT_EQ(ProjectorBuilder::ReadFile(list[0].temp_path), movie);
  list.clear();
}

TEST_F(ProjectorScannerTest, CompressedTempFileKeepsHeaderAndRecompressesTheBody) {
  ProjectorBuilder projector;
  const auto movie = BuildSwfMovie(Movie("cwS"));
  projector.Append(movie);
  MovieList list = Scan(projector);
  ASSERT_EQ(list.size(), 1u);
  const auto written = ProjectorBuilder::ReadFile(list[0].temp_path);
  ASSERT_GT(written.size(), 8u);
  EXPECT_TRUE(std::equal(movie.begin(), movie.begin() + 8, written.begin()));
  auto plain = Movie("FWS");
  const auto body = BuildSwfMovie(plain);
  std::vector<uint8_t> inflated(body.size());
  uLongf size = inflated.size();
  ASSERT_EQ(uncompress(inflated.data(), &size, written.data() + 8, written.size() - 8), Z_OK);
  inflated.resize(size);
  EXPECT_EQ(inflated, std::vector<uint8_t>(body.begin() + 8, body.end()));
  list.clear();
}

// Exact copies are kept only when the import is asked for them, and then
// only where the temporary file holds other bytes than the stored ones.
TEST_F(ProjectorScannerTest, ExactCopiesOnlyWhenTheOptionsAskForThem) {
  ProjectorBuilder projector;
  const auto compressed = BuildSwfMovie(Movie("CWS"));
  projector.Append(BuildSwfMovie(Movie("FWS")));
  projector.Append(compressed);
  for (const bool keep : {false, true}) {
    SCOPED_TRACE(keep);
    options_.keep_exact_copies = keep;
    MovieList list = Scan(projector);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_TRUE(list[0].exact_path.empty()) << "an uncompressed file is the stored bytes";
    EXPECT_EQ(list[1].exact_path.empty(), !keep);
    if (keep) EXPECT_EQ(ProjectorBuilder::ReadFile(ExactCopyPath(list[1])), compressed);
  }
}

TEST_F(ProjectorScannerTest, MovieRunningPastTheEndIsWrittenUpToTheEnd) {
  ProjectorBuilder projector;
  auto spec = Movie("FWS");
  const auto true_length = static_cast<int32_t>(BuildSwfMovie(spec).size());
  spec.declared_length = 4 * true_length;
  auto movie = BuildSwfMovie(spec);
  projector.Append(movie);
  MovieList list = Scan(projector);
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0].file_length, 4 * true_length);
  EXPECT_EQ(ProjectorBuilder::ReadFile(list[0].temp_path), movie);
  list.clear();
}

TEST_F(ProjectorScannerTest, MovieInsideAnotherMovieIsListedAfterIt) {
  auto outer = Movie("FWS");
  const auto inner = BuildSwfMovie(Movie("FWS", 7));
  outer.tags = inner;  // the body carries a whole second movie
  ProjectorBuilder projector;
  projector.Append(BuildSwfMovie(outer));
  MovieList list = Scan(projector);
  ASSERT_EQ(list.size(), 2u);
  EXPECT_LT(list[0].movie_offset, list[1].movie_offset);
  EXPECT_EQ(list[1].frame_count, 7);
  list.clear();
}

TEST_F(ProjectorScannerTest, SearchGoesOnThreeBytesAfterARejectedCandidate) {
  // A movie may start right behind the three letters of a false hit; a
  // search that skipped the whole 8-byte header would lose it.
  for (const char* signature : {"FWS", "CWS"}) {
    for (size_t gap = 3; gap <= 7; ++gap) {
      ProjectorBuilder projector;
      const size_t rejected_at = projector.Append({'F', 'W', 'S', 0, 0, 0, 0, 0});
      std::copy_n(signature, 3, projector.mutable_bytes().begin() + rejected_at);
      projector.mutable_bytes().resize(rejected_at + gap);
      const size_t movie_at = projector.Append(BuildSwfMovie(Movie(signature)));
      projector.Pad(200);
      MovieList list = Scan(projector);
      const bool found = std::any_of(list.begin(), list.end(), [&](const embed_headinf& record) {
        return record.movie_offset == static_cast<int64_t>(movie_at);
      });
      EXPECT_TRUE(found) << signature << " movie " << gap << " bytes after a false hit";
      list.clear();
    }
  }
}

TEST_F(ProjectorScannerTest, ImagesWithoutMoviesGiveAnEmptyList) {
  ProjectorBuilder no_signature;
  EXPECT_TRUE(Scan(no_signature).empty());
  ProjectorBuilder short_tail;  // "FWS" fewer than 8 bytes before the end
  short_tail.Append({'F', 'W', 'S', 8, 0x20});
  EXPECT_TRUE(Scan(short_tail).empty());
  EXPECT_TRUE(temp_.Entries().empty());
}

TEST_F(ProjectorScannerTest, UnreadableInputsAreNotReadable) {
  ProjectorBuilder::WriteFile(input_, {});
  for (const auto& path : {input_, temp_.path() / "missing.exe"}) {
    const ImportResult result = ImportProjector(path, options_);
    EXPECT_FALSE(result.readable) << path;
    EXPECT_TRUE(result.movies.empty()) << path;
  }
}

TEST_F(ProjectorScannerTest, TempNamesSkipLeftoversAndClearingRemovesAllFiles) {
  ProjectorBuilder::WriteFile(temp_.path() / "~tmp0.swf", {1});
  ProjectorBuilder projector;
  projector.Append(BuildSwfMovie(Movie("FWS")));
  projector.Append(BuildSwfMovie(Movie("FWS")));
  MovieList list = Scan(projector);
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0].temp_path, temp_.path() / "~tmp1.swf");
  EXPECT_EQ(list[1].temp_path, temp_.path() / "~tmp2.swf");
  std::filesystem::remove(list[0].temp_path);  // deleted by someone else
  list.clear();
  EXPECT_TRUE(list.empty());
  EXPECT_EQ(temp_.Entries(), std::vector<std::string>{"~tmp0.swf"});
}

TEST_F(ProjectorScannerTest, FailingTempWriteRaisesFileErrorAndKeepsEarlierRecords) {
  ProjectorBuilder projector;
  projector.Append(BuildSwfMovie(Movie("FWS")));
  auto big = Movie("FWS");
  big.tags.assign(128 * 1024, 0x11);
  projector.Append(BuildSwfMovie(big));
  projector.WriteTo(input_);
  MovieList list;
  {
    testing::ScopedFileSizeLimit limit(64 * 1024);  // the second movie cannot be written
    ImportResult result = ImportProjector(input_, options_);
    EXPECT_TRUE(result.error);
    list = std::move(result.movies);
  }
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(temp_.Entries(), std::vector<std::string>{list[0].temp_path.filename().string()});
  list.clear();
}

// Compressed movies whose bodies do not compress: `big` of them (by index)
// carry 128 KiB, the others 1 KiB.
ProjectorBuilder ManyCompressedMovies(size_t count, size_t big) {
  ProjectorBuilder projector;
  uint32_t state = 12345;
  for (size_t i = 0; i < count; ++i) {
    auto spec = Movie(i % 3 ? "CWS" : "cws", static_cast<uint16_t>(i));
    spec.tags.resize(i == big ? 128 * 1024 : 1024);
    for (auto& byte : spec.tags) state = state * 1103515245u + 12345u, byte = state >> 24;
    projector.Append(BuildSwfMovie(spec));
    projector.Pad(7);
  }
  projector.Append(BuildSwfMovie(Movie("FWS")));
  return projector;
}

class RecompressionWorkersTest : public ProjectorScannerTest,
                                 public ::testing::WithParamInterface<unsigned> {
 protected:
  RecompressionWorkersTest() {
    options_.recompression_workers = GetParam();
    // The parameterised test's name holds a "/", which made the input path
    // one folder too deep; keep its folder (outside the watched one).
    input_ =
        input_.parent_path().parent_path() / ("pellucid-" + std::to_string(::getpid()) +
                                              "-workers-" + std::to_string(GetParam()) + ".exe");
  }
};

TEST_P(RecompressionWorkersTest, ListAndTempFilesAreThoseOfWritingInTurn) {
  const ProjectorBuilder projector = ManyCompressedMovies(60, SIZE_MAX);
  MovieList list = Scan(projector);
  ASSERT_EQ(list.size(), 61u);
  EXPECT_EQ(list[0].compressed, 0u);
  for (size_t i = 0; i < list.size(); ++i) {
    EXPECT_EQ(list[i].temp_path.filename(), "~tmp" + std::to_string(i) + ".swf");
    if (i == 0) continue;
    EXPECT_EQ(list[i].frame_count, static_cast<int32_t>(i - 1));
    // The file holds what writing it in turn gives: the header as found and
    // the body compressed by zlib at its default level.
    const auto* found = projector.bytes().data() + list[i].movie_offset;
    const auto written = ProjectorBuilder::ReadFile(list[i].temp_path);
    std::vector<uint8_t> body(static_cast<size_t>(list[i].file_length));
    uLongf body_size = body.size();
    uLong packed = projector.bytes().size() - static_cast<size_t>(list[i].movie_offset) - 8;
    ASSERT_EQ(uncompress2(body.data(), &body_size, found + 8, &packed), Z_OK);
    std::vector<uint8_t> expected(found, found + 8);
    std::vector<uint8_t> recompressed(compressBound(body_size));
    uLongf recompressed_size = recompressed.size();
    ASSERT_EQ(compress(recompressed.data(), &recompressed_size, body.data(), body_size), Z_OK);
    expected.insert(expected.end(), recompressed.begin(), recompressed.begin() + recompressed_size);
    EXPECT_EQ(written, expected) << i;
  }
  list.clear();
  EXPECT_TRUE(temp_.Entries().empty());
}

TEST_P(RecompressionWorkersTest, WriteErrorMidwayEndsTheScanWhereWritingInTurnWould) {
  const ProjectorBuilder projector = ManyCompressedMovies(40, 20);
  projector.WriteTo(input_);
  MovieList list;
  {
    testing::ScopedFileSizeLimit limit(64 * 1024);  // the big movie cannot be written
    ImportResult result = ImportProjector(input_, options_);
    EXPECT_TRUE(result.error);
    list = std::move(result.movies);
  }
  // The uncompressed movie, then the 20 compressed ones before the big one;
  // no file of a later movie is left.
  ASSERT_EQ(list.size(), 21u);
  std::vector<std::string> files;
  for (const auto& record : list) files.push_back(record.temp_path.filename().string());
  std::sort(files.begin(), files.end());
  EXPECT_EQ(temp_.Entries(), files);
  list.clear();
  EXPECT_TRUE(temp_.Entries().empty());
}

INSTANTIATE_TEST_SUITE_P(Workers, RecompressionWorkersTest, ::testing::Values(0u, 1u, 3u));

}  // namespace
}  // namespace pellucid
