// The import both front ends use, on inputs that are not plain files or
// that cannot be carried out: pipes, FIFOs, folders, devices, a temporary
// folder that fills up.
#include "core/projector_import.h"

#include <gtest/gtest.h>
#ifndef _WIN32
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fstream>
#include <future>
#include <thread>

#include "core/file_image.h"
#include "core/projector_scanner.h"
#include "core/rar_projector.h"
#include "core/temp_movie_writer.h"
#include "sample/swf_writer.h"
#include "tests/rar_writer/rar_writer.h"
#include "tests/testing/file_size_limit.h"
#include "tests/testing/input_path.h"
#include "tests/testing/projector_builder.h"
#include "tests/testing/projector_scan_test.h"
#include "tests/testing/scoped_temp_dir.h"

namespace pellucid {
namespace {

using testing::ProjectorBuilder;
using testing::ScopedTempDir;

std::vector<uint8_t> Movie(const char* signature, uint16_t frames) {
  SwfMovieSpec spec;
  spec.signature = signature;
  spec.frame = {0, 4000, 0, 3000};
  spec.frame_count = frames;
  spec.shapes = {{{100, 900, 100, 900}, 200, 10, 10}};
  return BuildSwfMovie(spec);
}

std::vector<uint8_t> PlainProjector() {
  ProjectorBuilder projector;
  projector.Append(Movie("CWS", 2));
  projector.Append(Movie("FWS", 1));
  return projector.bytes();
}

// Used by the pipe tests, which only POSIX systems have.
[[maybe_unused]] std::vector<uint8_t> RarProjector() {
  ProjectorBuilder projector(kRarStubSize);
  projector.Append(rar_writer::BuildArchiveFromMembers(
      {{"m.swf", testing::MemberDataWith(Movie("FWS", 7))}}, /*solid=*/false));
  return projector.bytes();
}

#ifndef _WIN32
// Feeds `bytes` through a pipe, as a shell's "<(cat file)" does: the import
// opens the pipe by its /dev/fd name while a writer fills it.
ImportResult ImportThroughPipe(const std::vector<uint8_t>& bytes, MovieList& list) {
  int ends[2];
  EXPECT_EQ(::pipe2(ends, O_CLOEXEC), 0);
  std::thread writer([&] {
    for (size_t done = 0; done < bytes.size();) {
      const ssize_t put = ::write(ends[1], bytes.data() + done, bytes.size() - done);
      if (put <= 0) break;
      done += static_cast<size_t>(put);
    }
    ::close(ends[1]);
  });
  ImportResult result = ImportProjector("/dev/fd/" + std::to_string(ends[0]), ImportOptions());
  writer.join();
  ::close(ends[0]);
  list = std::move(result.movies);
  return result;
}
#endif

class ProjectorImportTest : public ::testing::Test {
 protected:
  void TearDown() override {
    list_.clear();
    EXPECT_TRUE(temp_.Entries().empty()) << "temporary files left behind";
    std::filesystem::remove_all(input_);
  }

  // Imports `path`; its movies go to list_.
  ImportResult Import(const std::filesystem::path& path) {
    ImportResult result = ImportProjector(path, ImportOptions());
    list_ = std::move(result.movies);
    return result;
  }

  std::filesystem::path input_ = testing::UniqueInputPath("input.exe");
  ScopedTempDir temp_;
  MovieList list_;
};

// Pipes and FIFOs are named by path on POSIX systems only.
#ifndef _WIN32
TEST_F(ProjectorImportTest, PipesAreReadToTheirEndForBothKindsOfProjector) {
  ImportResult outcome = ImportThroughPipe(PlainProjector(), list_);
  EXPECT_TRUE(outcome.complete());
  EXPECT_TRUE(outcome.from_stream);
  ASSERT_EQ(list_.size(), 2u);
  EXPECT_EQ(list_[1].compressed, 1u);

  outcome = ImportThroughPipe(RarProjector(), list_);
  EXPECT_TRUE(outcome.complete());
  EXPECT_EQ(outcome.kind, ProjectorKind::kRar);
  ASSERT_EQ(list_.size(), 1u);
  EXPECT_EQ(list_[0].frame_count, 7);
  EXPECT_EQ(list_[0].member_name, "m.swf");
}

TEST_F(ProjectorImportTest, FifoWithoutWriterEndsAtOnce) {
  ASSERT_EQ(::mkfifo(input_.c_str(), 0600), 0);
  auto import = std::async(std::launch::async, [&] { return Import(input_); });
  if (import.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
    ADD_FAILURE() << "the import waits for a writer";
    ::close(::open(input_.c_str(), O_WRONLY | O_NONBLOCK));  // lets it go on
  }
  const ImportResult outcome = import.get();
  EXPECT_FALSE(outcome.readable);
  EXPECT_TRUE(outcome.from_stream);
  EXPECT_TRUE(list_.empty());
}

#endif

TEST_F(ProjectorImportTest, FoldersAndDevicesAreRefusedWithTheirCause) {
  std::filesystem::create_directory(input_);
  ImportResult outcome = Import(input_);
  ASSERT_TRUE(outcome.error.has_value());
  EXPECT_TRUE(outcome.not_regular_file);
  EXPECT_EQ(outcome.error->cause(), FileErrorCause::kAccessDenied);
  EXPECT_EQ(outcome.error->detail(), "is a folder");

#ifndef _WIN32
  outcome = Import("/dev/null");
  ASSERT_TRUE(outcome.error.has_value());
  EXPECT_TRUE(outcome.not_regular_file);
  EXPECT_EQ(outcome.error->detail(), "not a regular file (a character device)");
#endif

  outcome = Import(input_ / "missing.exe");
  EXPECT_FALSE(outcome.error.has_value());
  EXPECT_EQ(outcome.open_error.cause, FileErrorCause::kFileNotFound);
}

TEST_F(ProjectorImportTest, AnInputOf2GiBOrMoreIsRefusedAsTooLargeWithoutReadingIt) {
  std::ofstream(input_, std::ios::binary) << "FWS";
  std::filesystem::resize_file(input_, uint64_t{2} << 30);  // sparse: nothing written
  const ImportResult outcome = Import(input_);
  ASSERT_TRUE(outcome.error.has_value());
  EXPECT_EQ(outcome.error->cause(), FileErrorCause::kTooLarge);
  EXPECT_TRUE(list_.empty());
}

TEST_F(ProjectorImportTest, FailedMovieWriteEndsTheImportWithItsCause) {
  PELLUCID_NEEDS_FILE_SIZE_LIMIT();
  SwfMovieSpec big;
  big.frame = {0, 4000, 0, 3000};
  big.tags.assign(256 * 1024, 0x5A);
  ProjectorBuilder projector(kRarStubSize);
  projector.Append(rar_writer::BuildArchiveFromMembers(
      {{"big.swf", testing::MemberDataWith(BuildSwfMovie(big)), false}}, false));
  projector.WriteTo(input_);
  ImportResult outcome;
  {
    testing::ScopedFileSizeLimit limit(64 * 1024);  // the movie's file fails part-way
    outcome = Import(input_);
  }
  ASSERT_TRUE(outcome.error.has_value());
  EXPECT_FALSE(outcome.complete());
  EXPECT_EQ(outcome.error->path().parent_path(), temp_.path());
  EXPECT_EQ(outcome.error->path().extension(), ".swf");
  EXPECT_EQ(outcome.error->detail(), std::strerror(EFBIG));
  EXPECT_TRUE(list_.empty());
}

TEST_F(ProjectorImportTest, ScansStopAddingMoviesOnceTheBudgetIsSpent) {
  struct Case {
    const char* name;
    std::vector<uint8_t> input;
    ImportBudget budget;
    BudgetLimit reached;
  };
  ProjectorBuilder compressed;
  for (int i = 0; i < 3; ++i) compressed.Append(Movie("CWS", 1));
  std::vector<uint8_t> members[3];
  std::vector<rar_writer::MemberInput> archive;
  for (int i = 0; i < 3; ++i) {
    members[i] = testing::MemberDataWith(Movie("FWS", 1));
    archive.push_back({"m" + std::to_string(i) + ".swf", members[i]});
  }
  ProjectorBuilder packed(kRarStubSize);
  packed.Append(rar_writer::BuildArchiveFromMembers(archive, false));
  Case cases[] = {
      {"written, plain", PlainProjector(), ImportBudget(1, 1u << 30), BudgetLimit::kWritten},
      {"inflated, plain", compressed.bytes(), ImportBudget(1u << 30, 1), BudgetLimit::kInflated},
      {"inflated, archive", packed.bytes(), ImportBudget(1u << 30, 1), BudgetLimit::kInflated},
      {"written, archive", packed.bytes(), ImportBudget(1, 1u << 30), BudgetLimit::kWritten},
  };
  for (auto& [name, input, budget, reached] : cases) {
    const FileImage image = testing::ImageOf(input);
    std::vector<ImportNote> notes;
    if (IsRarPackaged(image)) {
      ScanRarImage(image, list_, budget, ImportOptions(), notes);
    } else {
      ScanProjectorImage(image, list_, budget, ImportOptions(), notes);
    }
    EXPECT_EQ(list_.size(), 1u) << name;  // the movie that spent the budget is kept
    EXPECT_EQ(budget.Exceeded(), reached) << name;
    list_.clear();
  }
}

TEST_F(ProjectorImportTest, ImportSaysWhenItStoppedAtTheBudget) {
  // Headers that each declare the whole input: together they would write
  // far more than the input holds.
  const uint32_t size = 1 << 20;
  ProjectorBuilder projector(0);
  SwfMovieSpec spec;
  spec.frame = {0, 200, 0, 200};
  auto header = BuildSwfMovie(spec);
  header.resize(16);
  header[4] = size & 0xFF, header[5] = (size >> 8) & 0xFF, header[6] = size >> 16, header[7] = 0;
  for (int i = 0; i < 128; ++i) projector.Append(header);
  projector.Pad(size - projector.bytes().size());
  projector.WriteTo(input_);
  const ImportResult outcome = Import(input_);
  ASSERT_TRUE(outcome.budget_stop.has_value());
  EXPECT_EQ(outcome.budget_stop->limit, BudgetLimit::kWritten);
  EXPECT_EQ(outcome.budget_stop->limit_bytes, 8 * size + (64u << 20));
  EXPECT_FALSE(outcome.complete());
  EXPECT_FALSE(list_.empty());
  EXPECT_LT(list_.size(), 100u);
}

// `count` compressed movies that share one tail of `tail` zero bytes: each
// movie's zlib stream is a stored block holding the headers of the movies
// after it, then the stored blocks of the shared tail. Every movie's stored
// bytes run to the end of the input, while its body recompresses to almost
// nothing.
std::vector<uint8_t> MoviesSharingOneTail(size_t count, size_t tail) {
  SwfMovieSpec spec;
  spec.frame = {0, 2000, 0, 1000};
  const std::vector<uint8_t> plain = BuildSwfMovie(spec);
  const size_t rect_bytes = (5 + 4 * (plain[8] >> 3) + 7) / 8;
  const std::vector<uint8_t> facts(plain.begin() + 8, plain.begin() + 8 + rect_bytes + 4);
  constexpr size_t kFraming = 8 + 2 + 5;  // SWF header, zlib header, stored block header
  const size_t head_size = kFraming + facts.size();
  std::vector<uint8_t> bytes;
  for (size_t i = 0; i < count; ++i) {
    const size_t literal = facts.size() + (count - 1 - i) * head_size;
    const auto declared = static_cast<uint32_t>(8 + literal + tail);
    const auto len = static_cast<uint16_t>(literal);
    const uint8_t head[kFraming] = {'C',
                                    'W',
                                    'S',
                                    8,
                                    static_cast<uint8_t>(declared),
                                    static_cast<uint8_t>(declared >> 8),
                                    static_cast<uint8_t>(declared >> 16),
                                    static_cast<uint8_t>(declared >> 24),
                                    0x78,
                                    0x01,
                                    0x00,
                                    static_cast<uint8_t>(len),
                                    static_cast<uint8_t>(len >> 8),
                                    static_cast<uint8_t>(~len),
                                    static_cast<uint8_t>(~len >> 8)};
    bytes.insert(bytes.end(), head, head + kFraming);
    bytes.insert(bytes.end(), facts.begin(), facts.end());
  }
  for (size_t left = tail; left > 0;) {
    const auto len = static_cast<uint16_t>(std::min<size_t>(left, 65535));
    left -= len;
    const uint8_t block[5] = {static_cast<uint8_t>(left == 0 ? 1 : 0), static_cast<uint8_t>(len),
                              static_cast<uint8_t>(len >> 8), static_cast<uint8_t>(~len),
                              static_cast<uint8_t>(~len >> 8)};
    bytes.insert(bytes.end(), block, block + 5);
    bytes.insert(bytes.end(), len, 0);
  }
  bytes.insert(bytes.end(), 4, 0);  // the check value, which the scan does not need
  return bytes;
}

// Exact copies are temporary files too: with them on, the written budget
// counts their bytes and the import stops once the files it wrote reach
// the limit.
TEST_F(ProjectorImportTest, WrittenBudgetCountsTheExactCopies) {
  constexpr size_t kMovies = 80;
  ProjectorBuilder projector;
  projector.Append(MoviesSharingOneTail(kMovies, 1 << 20));
  projector.WriteTo(input_);
  const uint64_t size = projector.bytes().size();
  ImportOptions options;
  options.recompression_workers = 0;  // the files are written in turn
  ImportResult outcome = ImportProjector(input_, options);
  list_ = std::move(outcome.movies);
  EXPECT_TRUE(outcome.complete());
  EXPECT_EQ(list_.size(), kMovies) << "the temporary files alone stay far below the budget";
  options.keep_exact_copies = true;
  outcome = ImportProjector(input_, options);
  list_ = std::move(outcome.movies);
  ASSERT_TRUE(outcome.budget_stop.has_value());
  EXPECT_EQ(outcome.budget_stop->limit, BudgetLimit::kWritten);
  const uint64_t limit = 8 * size + (64u << 20);
  EXPECT_EQ(outcome.budget_stop->limit_bytes, limit);
  ASSERT_GT(list_.size(), 1u);
  ASSERT_LT(list_.size(), kMovies);
  // The last movie's files are those that reached the limit.
  uint64_t written = 0, last = 0;
  for (const auto& record : list_) {
    ASSERT_FALSE(record.exact_path.empty());
    last = std::filesystem::file_size(record.temp_path) +
           std::filesystem::file_size(record.exact_path);
    written += last;
  }
  EXPECT_GE(written, limit);
  EXPECT_LT(written - last, limit);
}

}  // namespace
}  // namespace pellucid

namespace pellucid {
namespace {

// An import is told to stop by its caller (a window closed mid-scan): it
// stops at its next step, in the read, between candidates or between
// archive members, keeping only what it found, and says it was cancelled.
// Until then it reports how far it is, in bytes of the input.
class ImportCancelTest : public ::testing::Test {
 protected:
  void TearDown() override {
    EXPECT_TRUE(temp_.Entries().empty()) << "temporary files left behind";
    std::filesystem::remove_all(input_);
  }

  std::filesystem::path input_ = testing::UniqueInputPath("input.exe");
  ScopedTempDir temp_;
};

TEST_F(ImportCancelTest, StopsAtTheNextStepOnceCancelled) {
  const struct {
    const char* what;
    std::vector<uint8_t> bytes;
  } inputs[] = {
      {"plain",
       [] {
         ProjectorBuilder projector;
         for (int i = 0; i < 6; ++i) projector.Append(Movie(i % 2 ? "CWS" : "FWS", 2));
         return projector.bytes();
       }()},
      {"rar",
       [] {
         std::vector<rar_writer::MemberInput> members;
         for (int i = 0; i < 6; ++i) {
           members.push_back(
               {"m" + std::to_string(i) + ".swf", testing::MemberDataWith(Movie("FWS", 2))});
         }
         ProjectorBuilder projector(kRarStubSize);
         projector.Append(rar_writer::BuildArchiveFromMembers(members, /*solid=*/false));
         return projector.bytes();
       }()},
  };
  for (const auto& input : inputs) {
    SCOPED_TRACE(input.what);
    ProjectorBuilder::WriteFile(input_, input.bytes);
    // Whole: every report within the file, reading before scanning.
    std::vector<ImportProgress> reports;
    ImportOptions options;
    options.recompression_workers = 0;
    options.progress = [&](const ImportProgress& progress) { reports.push_back(progress); };
    ImportResult whole = ImportProjector(input_, options);
    ASSERT_EQ(whole.movies.size(), 6u);
    EXPECT_TRUE(whole.complete());
    ASSERT_FALSE(reports.empty());
    EXPECT_EQ(reports.front().stage, ImportProgress::Stage::kReading);
    EXPECT_EQ(reports.back().stage, ImportProgress::Stage::kScanning);
    uint64_t last = 0;
    for (const auto& report : reports) {
      EXPECT_EQ(report.total, input.bytes.size());
      EXPECT_LE(report.done, report.total);
      if (report.stage == ImportProgress::Stage::kScanning) {
        EXPECT_GE(report.done, last);
        last = report.done;
      }
    }
    EXPECT_GE(reports.back().movies, 4u);

    // Cancelled once two movies are found: no third one is written.
    std::atomic<bool> cancel = false;
    options.cancel = &cancel;
    options.progress = [&](const ImportProgress& progress) {
      if (progress.movies >= 2) cancel = true;
    };
    ImportResult stopped = ImportProjector(input_, options);
    EXPECT_TRUE(stopped.cancelled);
    EXPECT_FALSE(stopped.complete());
    EXPECT_EQ(stopped.movies.size(), 2u);

    // Cancelled before it starts: the read stops, nothing is scanned.
    ImportOptions before;
    before.cancel = &cancel;
    ImportResult none = ImportProjector(input_, before);
    EXPECT_TRUE(none.cancelled);
    EXPECT_TRUE(none.movies.empty());
  }
}

}  // namespace
}  // namespace pellucid
