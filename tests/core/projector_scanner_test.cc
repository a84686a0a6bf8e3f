#include "core/projector_scanner.h"

#include <gtest/gtest.h>
#include <zlib.h>

#ifndef _WIN32
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstring>
#include <map>
#include <mutex>
#include <thread>

#include "core/projector_import.h"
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

// Thrown by the search's work report once a scan has read more than its
// budget, so a search whose cost grows faster than its input fails at once.
struct SearchBudgetExceeded {};

TEST_F(ProjectorScannerTest, DenseSignaturesAreSearchedInTimeLinearInTheInput) {
  constexpr size_t kSize = size_t{4} << 20;
  using namespace std::string_literals;
  for (const std::string& pattern : {"FWS"s, "fws"s, "FwS\0cWs"s}) {
    std::vector<uint8_t> dense;
    while (dense.size() < kSize) {
      dense.insert(dense.end(), pattern.begin(), pattern.end());
      dense.push_back(0);  // version 0: every candidate is rejected
    }
    const FileImage image = testing::ImageOf(dense);
    size_t search_budget = 2 * kSize;
    SearchOptions search;
    search.on_work = [&search_budget](size_t bytes) {
      if (bytes > search_budget) throw SearchBudgetExceeded{};
      search_budget -= bytes;
    };
    MovieList list;
    ImportBudget budget = ImportBudget::ForInputSize(image.size);
    std::vector<ImportNote> notes;
    EXPECT_NO_THROW(ScanProjectorImage(image, list, budget, options_, notes, search)) << pattern;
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
    if (keep) {
      EXPECT_EQ(ProjectorBuilder::ReadFile(ExactCopyPath(list[1])), compressed);
    }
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
  PELLUCID_NEEDS_FILE_SIZE_LIMIT();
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
  PELLUCID_NEEDS_FILE_SIZE_LIMIT();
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

// Writes into pipes stand for failing writes: a POSIX test.
#ifndef _WIN32
// How the creation of a temporary file goes, by its name: the name is taken
// as usual, but what is written goes into a pipe whose reader is gone at
// once or only when the test lets go of it; or the creation is refused.
enum class Creation { kBrokenPipe, kHeldPipe, kRefused };

struct CreationPlan {
  std::map<std::string, Creation> files;
  std::string release_at;  // the creation that lets the held writes fail

  std::mutex mutex;
  std::condition_variable released;
  bool release = false;
  struct Held {
    std::filesystem::path file;
    ino_t inode;  // a freed name may soon be another movie's file
    int reading_end;
  };
  std::vector<Held> held;

  // Waits for the release, then lets the held writes fail one after the
  // other, in list order: each one's file is gone (the writer removes it on
  // failure) before the next goes. On a thread of its own, as the creation
  // that triggers it holds the register of temporary files.
  void ReleaseHeldWrites() {
    std::vector<Held> writes;
    {
      std::unique_lock lock(mutex);
      released.wait(lock, [&] { return release; });
      writes.swap(held);
    }
    for (const Held& write : writes) {
      ::close(write.reading_end);
      struct stat info {};
      for (int i = 0;
           i < 60000 && ::stat(write.file.c_str(), &info) == 0 && info.st_ino == write.inode; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }
  void Release() {
    std::lock_guard lock(mutex);
    release = true;
    released.notify_all();
  }
};
CreationPlan* creation_plan = nullptr;

TempCreateFunction real_create = nullptr;

int PlannedCreate(const std::filesystem::path& file) {
  if (file.filename() == creation_plan->release_at) creation_plan->Release();
  // Only the first file under a planned name: a name freed by a failed
  // write may be handed out again while the scan goes on.
  const auto planned = creation_plan->files.find(file.filename().string());
  if (planned == creation_plan->files.end()) return real_create(file);
  const Creation creation = planned->second;
  creation_plan->files.erase(planned);
  if (creation == Creation::kRefused) {
    errno = EACCES;
    return -1;
  }
  const int fd = real_create(file);
  if (fd < 0) return fd;
  struct stat info {};
  ::fstat(fd, &info);
  ::close(fd);
  int ends[2];
  if (::pipe2(ends, O_CLOEXEC) != 0) return -1;
  if (creation == Creation::kBrokenPipe) {
    ::close(ends[0]);
  } else {
    std::lock_guard lock(creation_plan->mutex);
    creation_plan->held.push_back({file, info.st_ino, ends[0]});
  }
  return ends[1];
}

// Six compressed movies of 128 KiB that do not compress, more than a pipe
// holds, in list order.
ProjectorBuilder SixBigCompressedMovies() {
  ProjectorBuilder projector;
  uint32_t state = 777;
  for (uint16_t i = 0; i < 6; ++i) {
    auto spec = Movie("CWS", i);
    spec.tags.resize(128 * 1024);
    for (auto& byte : spec.tags) state = state * 1103515245u + 12345u, byte = state >> 24;
    projector.Append(BuildSwfMovie(spec));
  }
  return projector;
}

// Whatever fails first in list order ends the import, as if every file were
// written in turn: the list ends in front of that movie, its error is the
// one reported, and no temporary file of a later movie, nor any exact copy
// of a movie left out, stays behind.
TEST_F(ProjectorScannerTest, FirstFailureInListOrderEndsTheImportAndLeavesNoFileBehind) {
  using enum Creation;
  struct Case {
    const char* what;
    unsigned workers;
    bool exact_copies;
    std::map<std::string, Creation> files;
    std::string release_at;
    std::string failed;  // the file whose error is reported
    int error;
  };
  const std::map<std::string, Creation> two_broken = {{"~tmp2.swf", kBrokenPipe},
                                                      {"~tmp3.swf", kBrokenPipe}};
  const std::map<std::string, Creation> two_held = {{"~tmp2.swf", kHeldPipe},
                                                    {"~tmp3.swf", kHeldPipe}};
  const std::map<std::string, Creation> held_then_refused = {{"~tmp2.swf", kHeldPipe},
                                                             {"~tmp3.swf", kRefused}};
  const std::map<std::string, Creation> refused = {{"~tmp2.swf", kRefused}};
  const std::map<std::string, Creation> exact_broken = {{"~exact2.swf", kBrokenPipe}};
  const Case cases[] = {
      {"two writes fail", 0, false, two_broken, "", "~tmp2.swf", EPIPE},
      {"two writes fail", 0, true, two_broken, "", "~tmp2.swf", EPIPE},
      {"two writes fail", 2, false, two_held, "~tmp4.swf", "~tmp2.swf", EPIPE},
      {"two writes fail", 2, true, two_held, "~tmp4.swf", "~tmp2.swf", EPIPE},
      {"a write fails, then a creation", 2, false, held_then_refused, "~tmp3.swf", "~tmp2.swf",
       EPIPE},
      {"a write fails, then a creation", 2, true, held_then_refused, "~tmp3.swf", "~tmp2.swf",
       EPIPE},
      {"a creation fails", 0, true, refused, "", "~tmp2.swf", EACCES},
      {"a creation fails", 2, true, refused, "", "~tmp2.swf", EACCES},
      {"an exact copy fails", 0, true, exact_broken, "", "~exact2.swf", EPIPE},
      {"an exact copy fails", 2, true, exact_broken, "", "~exact2.swf", EPIPE},
  };
  SixBigCompressedMovies().WriteTo(input_);
  const auto old_pipe_handler = std::signal(SIGPIPE, SIG_IGN);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.what) + ", " + std::to_string(c.workers) +
                 " workers, exact copies " + (c.exact_copies ? "on" : "off"));
    CreationPlan plan;
    plan.files = c.files;
    plan.release_at = c.release_at;
    creation_plan = &plan;
    std::thread releaser([&] { plan.ReleaseHeldWrites(); });
    real_create = SetTempFileCreateForTesting(&PlannedCreate);
    options_.recompression_workers = c.workers;
    options_.keep_exact_copies = c.exact_copies;
    ImportResult outcome = ImportProjector(input_, options_);
    MovieList list = std::move(outcome.movies);
    plan.Release();  // when nothing held anything
    releaser.join();
    SetTempFileCreateForTesting(real_create);
    creation_plan = nullptr;

    EXPECT_TRUE(outcome.error.has_value());
    if (outcome.error) {
      EXPECT_EQ(outcome.error->path().filename(), c.failed);
      EXPECT_EQ(outcome.error->detail(), std::strerror(c.error));
    }
    EXPECT_EQ(list.size(), 2u);
    std::vector<std::string> files;
    for (const auto& record : list) {
      files.push_back(record.temp_path.filename().string());
      if (!record.exact_path.empty()) files.push_back(record.exact_path.filename().string());
    }
    std::sort(files.begin(), files.end());
    EXPECT_EQ(temp_.Entries(), files);
    list.clear();
    EXPECT_TRUE(temp_.Entries().empty());
    for (const auto& left : temp_.Entries())
      RemoveTempFile(temp_.path() / left);  // for the next row
  }
  std::signal(SIGPIPE, old_pipe_handler);
}
#endif

INSTANTIATE_TEST_SUITE_P(Workers, RecompressionWorkersTest, ::testing::Values(0u, 1u, 3u));

}  // namespace
}  // namespace pellucid
