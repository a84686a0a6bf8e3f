#include "core/rar_projector.h"

#include <gtest/gtest.h>
#include <algorithm>
#include <thread>

#include "core/file_image.h"
#include "core/projector_import.h"
#include "platform/utf.h"
#include "rar/rar_reader.h"
#include "sample/swf_writer.h"
#include "tests/rar_writer/rar_writer.h"
#include "tests/testing/file_size_limit.h"
#include "tests/testing/input_path.h"
#include "tests/testing/projector_builder.h"
#include "tests/testing/scoped_temp_dir.h"

namespace pellucid {
namespace {

using rar_writer::MemberInput;
using testing::MemberDataWith;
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

class RarProjectorTest : public ::testing::Test {
 protected:
  // Writes stub + archive to the input file.
  void WriteProjector(const std::vector<uint8_t>& archive) {
    ProjectorBuilder projector(kRarStubSize);
    projector.Append(archive);
    projector.WriteTo(input_);
  }

  FileImage ReadInput() {
    FileImage image;
    EXPECT_FALSE(ReadInputImage(input_, image));
    return image;
  }

  // The archive scan of the import, over the input's image; its notes go
  // to notes_.
  MovieList ScanRar() {
    const FileImage image = ReadInput();
    ImportBudget budget = ImportBudget::ForInputSize(image.size);
    MovieList list;
    ScanRarImage(image, list, budget, options_, notes_);
    return list;
  }

  // After every scan only the records' movie files may remain.
  void ExpectOnlyMovieFiles(const MovieList& list) {
    std::vector<std::string> expected;
    for (const auto& record : list) expected.push_back(record.temp_path.filename().string());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(temp_.Entries(), expected);
  }

  void TearDown() override { std::filesystem::remove(input_); }

  ImportOptions options_;
  std::vector<ImportNote> notes_;
  std::filesystem::path input_ = testing::UniqueInputPath("pellucid-rar-projector.exe");
  ScopedTempDir temp_;
};

TEST_F(RarProjectorTest, RecognisesTheMarkerOnlyAfterTheStub) {
  const std::pair<std::vector<uint8_t>, bool> cases[] = {
      {{}, false},                          // exactly the stub
      {{'R'}, false},                       // too short for the marker
      {{'r', 'a', 'r', '!', 0x1A}, false},  // wrong case
      {{'R', 'a', 'r', '!'}, true},         // the marker and nothing more
      {{'R', 'a', 'r', '!', 0x1A, 7}, true},
  };
  for (const auto& [tail, expected] : cases) {
    WriteProjector(tail);
    EXPECT_EQ(IsRarPackaged(ReadInput()), expected) << tail.size();
  }
}

TEST_F(RarProjectorTest, ReadsTheMovieAtByteFiveOfEverySwfMember) {
  const auto first = Movie("FWS", 1), second = Movie("CWS", 2), third = Movie("FWS", 3);
  WriteProjector(rar_writer::BuildArchiveFromMembers(
      {{"Movie.SWF", MemberDataWith(first)},
       {"readme.txt", MemberDataWith(third)},
       {"intro.swf", MemberDataWith(second), /*compressed=*/false},
       {"movie.swf.bak", MemberDataWith(third)},
       {"swf", MemberDataWith(third)},
       {"odd.swf ", MemberDataWith(third)},
       {"tiny.swf", {'x', 'x', 'x', 'x', 'x', 'F', 'W', 'S', 8, 20, 0, 0}},
       {"direct.swf", third},  // no five-byte prefix: not a movie at byte 5
       {"dir\\Last.Swf", MemberDataWith(third)}},
      /*solid=*/false));
  MovieList list = ScanRar();
  ASSERT_EQ(list.size(), 3u);
  EXPECT_EQ(list[0].member_name, "Movie.SWF");
  EXPECT_EQ(list[1].member_name, "intro.swf");
  EXPECT_EQ(list[2].member_name, "dir\\Last.Swf");
  EXPECT_EQ(list[1].compressed, 1u);
  EXPECT_EQ(list[2].frame_count, 3);
  for (const auto& record : list) EXPECT_EQ(record.movie_offset, 5);
  EXPECT_EQ(ProjectorBuilder::ReadFile(list[0].temp_path), first);
  const auto written = ProjectorBuilder::ReadFile(list[1].temp_path);
  EXPECT_TRUE(std::equal(second.begin(), second.begin() + 8, written.begin()));
  ExpectOnlyMovieFiles(list);
  list.clear();
}

TEST_F(RarProjectorTest, SolidArchivesAndUndecodableNamesStillYieldEveryMovie) {
  std::vector<MemberInput> members;
  for (int i = 0; i < 4; ++i) {
    members.push_back({"movie" + std::to_string(i) + ".swf",
                       MemberDataWith(Movie(i % 2 ? "CWS" : "FWS", static_cast<uint16_t>(i + 1)))});
  }
  members.push_back({"\xE9t\xE9.swf", MemberDataWith(Movie("FWS", 9))});  // Latin-1 bytes
  WriteProjector(rar_writer::BuildArchiveFromMembers(members, /*solid=*/true));
  MovieList list = ScanRar();
  ASSERT_EQ(list.size(), 5u);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(list[i].frame_count, i + 1);
  EXPECT_EQ(list[4].member_name, "\xE9t\xE9.swf");
  EXPECT_EQ(DecodeMemberName(list[4].member_name), u"été.swf");
  ExpectOnlyMovieFiles(list);
  list.clear();
}

TEST_F(RarProjectorTest, ArchivePartThatIsNoArchiveGivesNothingAndLeavesNothing) {
  WriteProjector({'R', 'a', 'r', '!', 'n', 'o', 't', ' ', 'a', 'n', 'y'});
  EXPECT_TRUE(ScanRar().empty());
  EXPECT_TRUE(temp_.Entries().empty());
  ProjectorBuilder stub_only(kRarStubSize);
  stub_only.WriteTo(input_);
  EXPECT_TRUE(ScanRar().empty());
  EXPECT_TRUE(notes_.empty());
}

TEST_F(RarProjectorTest, ImportFallsBackToThePlainScanWhenTheArchiveYieldsNothing) {
  // A stored member that holds the movie without a prefix: rejected at byte
  // 5, but its bytes stand in the file for the plain scan.
  const auto movie = Movie("FWS", 4);
  WriteProjector(rar_writer::BuildArchiveFromMembers({{"direct.swf", movie, false}}, false));
  ImportResult result = ImportProjector(input_, options_);
  EXPECT_EQ(result.kind, ProjectorKind::kPlain);
  MovieList list = std::move(result.movies);
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0].frame_count, 4);
  EXPECT_TRUE(list[0].member_name.empty());

  WriteProjector(rar_writer::BuildArchiveFromMembers({{"m.swf", MemberDataWith(movie)}}, false));
  result = ImportProjector(input_, options_);
  EXPECT_EQ(result.kind, ProjectorKind::kRar);
  list = std::move(result.movies);
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0].member_name, "m.swf");
  ExpectOnlyMovieFiles(list);
  list.clear();
  EXPECT_TRUE(temp_.Entries().empty());
}

// The archive is read where it lies in the input's image: with a file size
// limit far below the archive's size, which no copy of it could pass, the
// movie is still found, and only its own file is written.
TEST_F(RarProjectorTest, ArchiveIsReadInMemoryWithoutATemporaryCopy) {
  PELLUCID_NEEDS_FILE_SIZE_LIMIT();
  std::vector<uint8_t> bulk(256 * 1024);
  for (size_t i = 0; i < bulk.size(); ++i) bulk[i] = static_cast<uint8_t>(i * 7919 >> 5);
  WriteProjector(rar_writer::BuildArchiveFromMembers(
      {{"big.bin", bulk, false}, {"m.swf", MemberDataWith(Movie("FWS", 3))}}, false));
  MovieList list;
  {
    testing::ScopedFileSizeLimit limit(64 * 1024);
    EXPECT_NO_THROW(list = ScanRar());
  }
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0].frame_count, 3);
  ExpectOnlyMovieFiles(list);
  list.clear();
}

// Names the reader's lookup rule takes for one another (case, '/' and '_')
// each keep their own movie.
TEST_F(RarProjectorTest, MembersWithAlikeNamesEachYieldTheirOwnMovie) {
  const char* names[] = {"Movie.swf", "movie.swf", "a/b.swf", "a_b.swf"};
  for (const bool solid : {false, true}) {
    SCOPED_TRACE(solid ? "solid" : "normal");
    std::vector<MemberInput> members;
    for (uint16_t i = 0; i < 4; ++i)
      members.push_back({names[i], MemberDataWith(Movie("FWS", static_cast<uint16_t>(i + 1)))});
    WriteProjector(rar_writer::BuildArchiveFromMembers(members, solid));
    MovieList list = ScanRar();
    ASSERT_EQ(list.size(), 4u);
    for (size_t i = 0; i < 4; ++i) {
      EXPECT_EQ(list[i].member_name, names[i]);
      EXPECT_EQ(list[i].frame_count, static_cast<int32_t>(i + 1));
      EXPECT_FALSE(list[i].damaged);
    }
    list.clear();
  }
}

// The length plausibility test takes the archive part's size as the image
// size, not the member's: a highly compressed member whose movie declares
// more than five times the archive part is rejected, although its own
// bytes would allow it.
TEST_F(RarProjectorTest, LengthTestUsesTheArchivePartsSize) {
  constexpr uint32_t kArchivePart = 1000;
  for (const uint32_t declared : {5 * kArchivePart, 5 * kArchivePart + 1}) {
    SCOPED_TRACE(declared);
    std::vector<uint8_t> data = MemberDataWith(Movie("FWS", 1));
    for (int i = 0; i < 4; ++i) data[9 + i] = static_cast<uint8_t>(declared >> (8 * i));
    data.resize(20000, 0);  // plenty of bytes behind the header
    rar_writer::ArchiveLayout layout;
    layout.blocks.push_back({});
    layout.blocks[0].file.name = "m.swf";
    layout.blocks[0].file.unp_size = static_cast<uint32_t>(data.size());
    layout.blocks[0].file.file_crc = rar_writer::Crc32(data.data(), data.size());
    rar_writer::Rar20Encoder encoder;
    encoder.BeginMember(false);
    encoder.BeginLzBlock();
    encoder.CompressLz(data);
    layout.blocks[0].file.method = 0x33;
    layout.blocks[0].file.packed = encoder.Finish().front();
    // Pads the archive part to exactly kArchivePart bytes with a block the
    // reader passes over.
    const size_t unpadded = rar_writer::BuildArchive(layout).size();
    ASSERT_LT(unpadded + 11, kArchivePart);
    rar_writer::ArchiveBlock padding;
    padding.is_file = false;
    padding.raw = {0x7A, 0x8000, {}, std::vector<uint8_t>(kArchivePart - unpadded - 11, 0)};
    layout.blocks.push_back(padding);
    const auto archive = rar_writer::BuildArchive(layout);
    ASSERT_EQ(archive.size(), kArchivePart);
    WriteProjector(archive);
    MovieList list = ScanRar();
    EXPECT_EQ(list.size(), declared <= 5 * kArchivePart ? 1u : 0u);
    list.clear();
  }
}

// The reader takes archive paths of any length: a temporary folder deeper
// than 255 bytes still gets its movies.
TEST_F(RarProjectorTest, LongTemporaryFolderPathStillYieldsTheMovies) {
  std::filesystem::path deep = temp_.path();
  for (const char letter : {'d', 'e', 'f'}) deep /= std::string(100, letter);
  std::filesystem::create_directories(deep);
  ASSERT_GT(deep.string().size(), 300u);
  MovieList list;
  {
    const testing::ScopedEnvironmentVariable tmpdir(testing::kTemporaryFolderVariable, deep.string());
    WriteProjector(
        rar_writer::BuildArchiveFromMembers({{"m.swf", MemberDataWith(Movie("FWS", 6))}}, false));
    list = ScanRar();
  }
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0].frame_count, 6);
  list.clear();
}

// A member whose bytes fail their CRC-32 is still listed (its movie may be
// partly usable) but marked damaged, with a warning that names it; a member
// that claims more than a movie can be is skipped with a warning.
TEST_F(RarProjectorTest, DamagedMembersAreMarkedAndOversizedOnesSkipped) {
  const auto movie = MemberDataWith(Movie("FWS", 2));
  rar_writer::ArchiveLayout layout;
  for (const char* name : {"sound.swf", "damaged.swf", "huge.swf"}) {
    rar_writer::ArchiveBlock block;
    block.file.name = name;
    block.file.packed = movie;
    block.file.unp_size = static_cast<uint32_t>(movie.size());
    block.file.file_crc = rar_writer::Crc32(movie.data(), movie.size());
    layout.blocks.push_back(block);
  }
  layout.blocks[1].file.file_crc ^= 0x100;
  layout.blocks[2].file.unp_size = 0xFFFFFFF0;
  WriteProjector(rar_writer::BuildArchive(layout));
  MovieList list = ScanRar();
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0].member_name, "sound.swf");
  EXPECT_FALSE(list[0].damaged);
  EXPECT_EQ(list[1].member_name, "damaged.swf");
  EXPECT_TRUE(list[1].damaged);
  ASSERT_EQ(notes_.size(), 2u);
  EXPECT_EQ(notes_[0].kind, ImportNote::Kind::kDamagedMember);
  EXPECT_EQ(notes_[0].member, "damaged.swf");
  EXPECT_EQ(notes_[1].kind, ImportNote::Kind::kOversizedMember);
  EXPECT_EQ(notes_[1].member, "huge.swf");
  EXPECT_EQ(notes_[1].claimed_size, 4294967280u);
  ExpectOnlyMovieFiles(list);
  list.clear();
}

// Every member is extracted in one walk over the archive: the block headers
// read grow with the number of members, not with its square.
TEST_F(RarProjectorTest, ScanWalksTheArchiveOnce) {
  constexpr size_t kMembers = 300;
  std::vector<MemberInput> members;
  const auto movie = MemberDataWith(Movie("FWS", 1));
  for (size_t i = 0; i < kMembers; ++i)
    members.push_back({"m" + std::to_string(i) + ".swf", movie, /*compressed=*/false});
  WriteProjector(rar_writer::BuildArchiveFromMembers(members, /*solid=*/false));
  const uint64_t before = rar_header_reads();
  MovieList list = ScanRar();
  const uint64_t reads = rar_header_reads() - before;
  EXPECT_EQ(list.size(), kMembers);
  EXPECT_LE(reads, 2 * (kMembers + 1));
  list.clear();
}

// What an import of a packed projector gives, apart from the temporary
// file names: each movie's facts and the bytes of its file.
std::vector<std::pair<std::string, std::vector<uint8_t>>> Findings(const ImportResult& result) {
  std::vector<std::pair<std::string, std::vector<uint8_t>>> findings;
  for (const auto& record : result.movies) {
    findings.emplace_back(record.member_name + " " + std::to_string(record.frame_count) + " " +
                              std::to_string(record.file_length),
                          ProjectorBuilder::ReadFile(record.temp_path));
  }
  return findings;
}

// Each import reads its archive with a reader state of its own: two packed
// projectors imported on two threads at once give what they give one after
// the other.
TEST_F(RarProjectorTest, TwoPackedProjectorsImportedAtOnceGiveWhatTheyGiveInTurn) {
  std::filesystem::path inputs[2];
  for (int i = 0; i < 2; ++i) {
    std::vector<MemberInput> members;
    for (uint16_t m = 0; m < 6; ++m) {
      SwfMovieSpec spec;
      spec.frame = {0, 4000, 0, 3000};
      spec.signature = m % 2 ? "CWS" : "FWS";
      spec.frame_count = static_cast<uint16_t>(10 * i + m);
      // Bytes that barely compress: the declared length must stay within five
      // times the archive part's size.
      uint32_t state = 977u * (m + 1) + static_cast<uint32_t>(i);
      spec.tags.resize(20000 + 3000 * m);
      for (auto& byte : spec.tags)
        byte = static_cast<uint8_t>((state = state * 1103515245u + 12345u) >> 24);
      members.push_back({"m" + std::to_string(m) + ".swf", MemberDataWith(BuildSwfMovie(spec))});
    }
    WriteProjector(rar_writer::BuildArchiveFromMembers(members, /*solid=*/i == 0));
    inputs[i] = input_.string() + std::to_string(i);
    std::filesystem::rename(input_, inputs[i]);
  }
  decltype(Findings(ImportResult())) in_turn[2], at_once[2];
  for (int i = 0; i < 2; ++i) in_turn[i] = Findings(ImportProjector(inputs[i], options_));
  {
    std::thread threads[2];
    for (int i = 0; i < 2; ++i) {
      threads[i] =
          std::thread([&, i] { at_once[i] = Findings(ImportProjector(inputs[i], options_)); });
    }
    for (auto& thread : threads) thread.join();
  }
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(in_turn[i].size(), 6u);
    EXPECT_EQ(at_once[i], in_turn[i]) << (i == 0 ? "solid" : "normal");
    std::filesystem::remove(inputs[i]);
  }
  EXPECT_TRUE(temp_.Entries().empty());
}

TEST(SwfExtensionTest, MatchesOnlyAFinalSwfExtensionInAnyCase) {
  const std::pair<const char16_t*, bool> cases[] = {
      {u"a.swf", true},      {u"A.SWF", true}, {u"x.sWf", true},   {u"dir\\a.swf", true},
      {u"a.swf.bak", false}, {u"swf", false},  {u"a.sw", false},   {u"a.swf ", false},
      {u"a.s\\wf", false},   {u".swf", true},  {u"a.swff", false},
  };
  for (const auto& [name, expected] : cases) {
    EXPECT_EQ(HasSwfExtension(name), expected) << Utf16ToUtf8(name);
  }
}

}  // namespace
}  // namespace pellucid
