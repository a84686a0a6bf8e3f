// The header a Linux projector appends to its ELF program: the movie it
// names is taken at its exact extent in 32- and 64-bit projectors and listed
// once; ELF headers and appended headers that cannot be used get a note,
// and the signature scan goes on.
#include "core/linux_projector.h"

#include <gtest/gtest.h>

#include <functional>

#include "core/projector_import.h"
#include "sample/swf_writer.h"
#include "tests/testing/elf_builder.h"
#include "tests/testing/lzma_movie_builder.h"
#include "tests/testing/projector_builder.h"
#include "tests/testing/projector_scan_test.h"

namespace pellucid {
namespace {

using testing::AppendedHeader;
using testing::ElfBuilder;
using testing::ProjectorBuilder;
using Kind = ImportNote::Kind;

constexpr unsigned kWidths[] = {32, 64};

std::vector<uint8_t> PlainMovie() {
  return BuildSwfMovie(SwfMovieSpec{});
}

// Compressed movies that inflate to far more than five times their size.
std::vector<uint8_t> HighlyCompressedMovie() {
  SwfMovieSpec spec;
  spec.signature = "CWS";
  spec.tags.assign(20000, 0);
  return BuildSwfMovie(spec);
}

std::vector<uint8_t> HighlyCompressedLzmaMovie() {
  SwfMovieSpec spec;
  spec.tags.assign(20000, 0);
  return testing::LzmaMovie(BuildSwfMovie(spec), {false});
}

int32_t DeclaredLength(const std::vector<uint8_t>& movie) {
  return static_cast<int32_t>(movie[4] | (movie[5] << 8) | (movie[6] << 16) |
                              (static_cast<uint32_t>(movie[7]) << 24));
}

// `parts` one after the other, as an input file.
ProjectorBuilder Joined(std::initializer_list<std::vector<uint8_t>> parts) {
  ProjectorBuilder projector(0);
  for (const auto& part : parts) projector.Append(part);
  return projector;
}

std::string Width(unsigned bits) {
  return std::to_string(bits) + "-bit";
}

class LinuxProjectorTest : public testing::ProjectorScanTest {
 protected:
  LinuxProjectorTest() { options_.keep_exact_copies = true; }

  // Imports the projector, expecting the whole input scanned, at most one
  // note (of `note`, at `note_offset`, when given) and `movies` movies.
  ImportResult ImportExpecting(const ProjectorBuilder& projector, size_t movies,
                               std::optional<Kind> note = std::nullopt, uint64_t note_offset = 0) {
    ImportResult result = Import(projector);
    EXPECT_TRUE(result.complete());
    EXPECT_EQ(result.notes.size(), note ? 1u : 0u);
    if (note && result.notes.size() == 1) {
      EXPECT_EQ(result.notes[0].kind, *note);
      EXPECT_EQ(result.notes[0].offset, note_offset);
    }
    EXPECT_EQ(result.movies.size(), movies);
    return result;
  }
};

TEST_F(LinuxProjectorTest, AppendedMovieIsTakenAtItsExactExtentInBothWidths) {
  std::vector<uint8_t> with_more_bytes = HighlyCompressedMovie();
  with_more_bytes.resize(with_more_bytes.size() + 100, 0x5A);
  const struct {
    const char* kind;
    std::vector<uint8_t> movie;  // every byte the header names
  } cases[] = {
      {"uncompressed", PlainMovie()},
      {"zlib, inflating to more than five times its size", HighlyCompressedMovie()},
      {"lzma, inflating to more than five times its size", HighlyCompressedLzmaMovie()},
      {"zlib stream followed by more bytes the header names", with_more_bytes},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kind);
    if (c.movie[0] != 'F') {
      ASSERT_GT(static_cast<size_t>(DeclaredLength(c.movie)), 5 * c.movie.size());
      EXPECT_TRUE(Scan(Joined({c.movie})).empty()) << "the signature scan rejects it";
    }
    for (const unsigned bits : kWidths) {
      SCOPED_TRACE(Width(bits));
      const ElfBuilder elf(bits);
      const auto header = AppendedHeader(bits, c.movie.size());
      ImportResult result = ImportExpecting(Joined({elf.bytes(), header, c.movie}), 1);
      if (result.movies.size() != 1) continue;
      const embed_headinf& found = result.movies[0];
      EXPECT_EQ(found.layout, MovieLayout::kLinuxAppended);
      EXPECT_EQ(found.movie_offset, static_cast<int64_t>(elf.bytes().size() + header.size()));
      EXPECT_EQ(found.stored_length, c.movie.size());
      EXPECT_EQ(found.file_length, DeclaredLength(c.movie));
      EXPECT_EQ(ProjectorBuilder::ReadFile(ExactCopyPath(found)), c.movie);
      EXPECT_EQ(result.main_movie, 0u);
      result.movies.clear();
      EXPECT_TRUE(temp_.Entries().empty());
    }
  }
}

// A movie the signature scan would accept too is listed once, as the
// header's, before the movies the scan finds elsewhere.
TEST_F(LinuxProjectorTest, HeadersMovieIsListedOnceAndFirst) {
  const auto movie = PlainMovie();
  for (const unsigned bits : kWidths) {
    SCOPED_TRACE(Width(bits));
    ElfBuilder elf(bits);
    elf.PutInCode(10, movie);
    const auto header = AppendedHeader(bits, movie.size());
    const ImportResult result = ImportExpecting(Joined({elf.bytes(), header, movie}), 2);
    if (result.movies.size() != 2) continue;
    EXPECT_EQ(result.movies[0].layout, MovieLayout::kLinuxAppended);
    EXPECT_EQ(result.movies[0].movie_offset,
              static_cast<int64_t>(elf.bytes().size() + header.size()));
    EXPECT_EQ(result.movies[1].layout, MovieLayout::kSignature);
    EXPECT_EQ(result.movies[1].movie_offset, static_cast<int64_t>(elf.code_at() + 10));
    EXPECT_EQ(result.main_movie, 0u);
  }
}

// The image ends at the furthest part its headers name, whichever that is;
// SHT_NOBITS sections and empty parts take no room in the file.
TEST_F(LinuxProjectorTest, ImageEndsAtTheFurthestPartItsHeadersName) {
  struct Case {
    const char* name;
    std::function<void(ElfBuilder&)> change;
  };
  const Case cases[] = {
      {"section header table last, a NOBITS section claiming far more", [](ElfBuilder&) {}},
      {"a section's bytes after the table",
       [](ElfBuilder& elf) {
         const size_t end = elf.bytes().size() + 40;
         elf.SetWord(elf.SectionHeader(1) + elf.fields().sh_size, end - elf.code_at());
         elf.bytes().resize(end, 0x90);
       }},
      {"a segment's bytes after the table",
       [](ElfBuilder& elf) {
         const size_t end = elf.bytes().size() + 24;
         elf.SetWord(elf.ProgramHeader(0) + elf.fields().p_filesz, end);
         elf.bytes().resize(end, 0x90);
       }},
      {"an empty section far past the file",
       [](ElfBuilder& elf) {
         const size_t section = elf.SectionHeader(2);
         elf.Set(section + elf.fields().sh_type, ElfBuilder::kProgbits, 4);
         elf.SetWord(section + elf.fields().sh_offset, 0x7FFFFFFF);
         elf.SetWord(section + elf.fields().sh_size, 0);
       }},
      {"program header table after the section header table",
       [](ElfBuilder& elf) {
         const size_t table = elf.bytes().size();
         elf.bytes().resize(table + elf.fields().phdr_size);
         std::copy_n(elf.bytes().begin() + static_cast<std::ptrdiff_t>(elf.ProgramHeader(0)),
                     elf.fields().phdr_size,
                     elf.bytes().begin() + static_cast<std::ptrdiff_t>(table));
         elf.SetWord(elf.fields().e_phoff, table);
       }},
  };
  const auto movie = PlainMovie();
  for (const unsigned bits : kWidths) {
    for (const Case& c : cases) {
      SCOPED_TRACE(Width(bits) + ", " + c.name);
      ElfBuilder elf(bits);
      c.change(elf);
      const auto bytes = Joined({elf.bytes(), AppendedHeader(bits, movie.size()), movie}).bytes();
      const AppendedHeaderLookup lookup = FindLinuxAppendedHeader(testing::ImageOf(bytes));
      EXPECT_EQ(lookup.elf_end, elf.bytes().size());
      ASSERT_TRUE(lookup.movie);
      EXPECT_EQ(lookup.movie->offset, elf.bytes().size() + 2 * elf.fields().word);
      EXPECT_EQ(lookup.movie->length, movie.size());
      EXPECT_FALSE(lookup.note);
    }
  }
}

// ELF headers that point outside the file, or whose sums overflow, are not
// believed: a note says so, and the movie after them is still found by its
// signature. Offsets and sizes are 64-bit values in a 64-bit program, so
// cutting them to 32 bits would make some of them look sound.
TEST_F(LinuxProjectorTest, ElfHeadersThatCannotBeReadGetANoteAndTheScanGoesOn) {
  constexpr uint64_t k4GiB = uint64_t{1} << 32;
  struct Case {
    const char* name;
    std::function<void(ElfBuilder&)> change;
    bool only_64 = false;
  };
  const Case cases[] = {
      {"program header table past the end",
       [](ElfBuilder& elf) { elf.SetWord(elf.fields().e_phoff, 1 << 20); }},
      {"section header table past the end",
       [](ElfBuilder& elf) { elf.SetWord(elf.fields().e_shoff, 1 << 20); }},
      {"section header table 4 GiB further",
       [](ElfBuilder& elf) { elf.SetWord(elf.fields().e_shoff, elf.table_at() + k4GiB); }, true},
      {"segment 4 GiB further",
       [](ElfBuilder& elf) { elf.SetWord(elf.ProgramHeader(0) + elf.fields().p_offset, k4GiB); },
       true},
      {"section 4 GiB longer",
       [](ElfBuilder& elf) {
         elf.SetWord(elf.SectionHeader(1) + elf.fields().sh_size, k4GiB + 16);
       },
       true},
      {"segment whose end wraps around",
       [](ElfBuilder& elf) {
         const uint64_t last = elf.bits() == 32 ? UINT32_MAX : UINT64_MAX;
         elf.SetWord(elf.ProgramHeader(0) + elf.fields().p_offset, last - 7);
         elf.SetWord(elf.ProgramHeader(0) + elf.fields().p_filesz, 16);
       }},
      {"section whose end wraps around",
       [](ElfBuilder& elf) {
         const uint64_t last = elf.bits() == 32 ? UINT32_MAX : UINT64_MAX;
         elf.SetWord(elf.SectionHeader(1) + elf.fields().sh_offset, last - 7);
         elf.SetWord(elf.SectionHeader(1) + elf.fields().sh_size, 16);
       }},
      {"program header count times size past the end",
       [](ElfBuilder& elf) {
         elf.Set(elf.fields().e_phnum, 0xFFFE, 2);
         elf.Set(elf.fields().e_phentsize, 0xFFFF, 2);
       }},
      {"section count in section 0 that overflows",
       [](ElfBuilder& elf) {
         elf.Set(elf.fields().e_shnum, 0, 2);
         elf.SetWord(elf.SectionHeader(0) + elf.fields().sh_size, UINT64_MAX);
       }},
      {"program header count in section 0 past the end",
       [](ElfBuilder& elf) {
         elf.Set(elf.fields().e_phnum, 0xFFFF, 2);
         elf.Set(elf.SectionHeader(0) + elf.fields().sh_info, UINT32_MAX, 4);
       }},
      {"section headers smaller than a section header",
       [](ElfBuilder& elf) { elf.Set(elf.fields().e_shentsize, 8, 2); }},
      {"program headers smaller than a program header",
       [](ElfBuilder& elf) { elf.Set(elf.fields().e_phentsize, 4, 2); }},
      {"unknown class", [](ElfBuilder& elf) { elf.bytes()[4] = 3; }},
      {"unknown byte order", [](ElfBuilder& elf) { elf.bytes()[5] = 0; }},
  };
  const auto movie = PlainMovie();
  for (const unsigned bits : kWidths) {
    for (const Case& c : cases) {
      if (c.only_64 && bits == 32) continue;
      SCOPED_TRACE(Width(bits) + ", " + c.name);
      ElfBuilder elf(bits);
      c.change(elf);
      const auto header = AppendedHeader(bits, movie.size());
      const ImportResult result =
          ImportExpecting(Joined({elf.bytes(), header, movie}), 1, Kind::kElfUnreadable, 0);
      if (result.movies.empty()) continue;
      EXPECT_EQ(result.movies[0].layout, MovieLayout::kSignature);
      EXPECT_EQ(result.movies[0].movie_offset,
                static_cast<int64_t>(elf.bytes().size() + header.size()));
    }
  }
}

// A program cut anywhere in its headers gets the note; a movie in what is
// left of its code is still found.
TEST_F(LinuxProjectorTest, CutShortProgramsGetANote) {
  const auto movie = PlainMovie();
  for (const unsigned bits : kWidths) {
    ElfBuilder elf(bits);
    elf.PutInCode(0, movie);
    const size_t movie_end = elf.code_at() + movie.size();
    for (const size_t cut :
         {size_t{20}, elf.fields().header_size - 1, elf.fields().header_size + 10, movie_end + 1,
          elf.table_at() + 10, elf.bytes().size() - 1}) {
      SCOPED_TRACE(Width(bits) + ", cut at " + std::to_string(cut));
      const std::vector<uint8_t> start(elf.bytes().begin(),
                                       elf.bytes().begin() + static_cast<std::ptrdiff_t>(cut));
      ImportExpecting(Joined({start}), cut >= movie_end ? 1 : 0, Kind::kElfUnreadable, 0);
    }
  }
}

// What follows the ELF image is held to the header's rules: a note names
// the header's place (and the length it claims), and the movie after it is
// found by its signature instead.
TEST_F(LinuxProjectorTest, AppendedHeadersThatLieGetANote) {
  const auto movie = PlainMovie();
  const uint64_t size = movie.size();
  constexpr uint64_t k4GiB = uint64_t{1} << 32;
  std::vector<uint8_t> rejected = {'F', 'W', 'S', 0, 16, 0, 0, 0};  // version 0
  rejected.resize(16, 0x40);
  struct Case {
    const char* name;
    std::function<std::vector<uint8_t>(unsigned bits)> tail;  // between the image and the movie
    Kind note;
    std::function<uint64_t(unsigned bits)> claimed_size;
    bool only_64 = false;
  };
  const auto none = [](unsigned) { return uint64_t{0}; };
  const auto header_of = [](uint64_t length) {
    return [length](unsigned bits) { return AppendedHeader(bits, length); };
  };
  const auto largest = [](unsigned bits) { return bits == 32 ? UINT32_MAX : UINT64_MAX; };
  const Case cases[] = {
      {"magic wrong", [&](unsigned bits) { return AppendedHeader(bits, size, 0xFFFFFFFFFA123457); },
       Kind::kNoAppendedHeader, none},
      {"magic not sign-extended",
       [&](unsigned bits) { return AppendedHeader(bits, size, 0xFA123456); },
       Kind::kNoAppendedHeader, none, true},
      {"length one past the end", header_of(size + 1), Kind::kAppendedLengthPastEnd,
       [&](unsigned) { return size + 1; }},
      {"length 4 GiB too long", header_of(size + k4GiB), Kind::kAppendedLengthPastEnd,
       [&](unsigned) { return size + k4GiB; }, true},
      {"largest length", [&](unsigned bits) { return AppendedHeader(bits, largest(bits)); },
       Kind::kAppendedLengthPastEnd, largest},
      {"length 0", header_of(0), Kind::kAppendedNotAMovie, none},
      {"length shorter than a movie header", header_of(5), Kind::kAppendedNotAMovie,
       [](unsigned) { return uint64_t{5}; }},
      {"bytes that are no movie",
       [&](unsigned bits) {
         auto tail = AppendedHeader(bits, 64);
         tail.resize(tail.size() + 64, 'x');
         return tail;
       },
       Kind::kAppendedNotAMovie, [](unsigned) { return uint64_t{64}; }},
      {"a movie header the reader rejects",
       [&](unsigned bits) {
         auto tail = AppendedHeader(bits, rejected.size());
         tail.insert(tail.end(), rejected.begin(), rejected.end());
         return tail;
       },
       Kind::kAppendedNotAMovie, [&](unsigned) { return uint64_t{rejected.size()}; }},
  };
  for (const unsigned bits : kWidths) {
    for (const Case& c : cases) {
      if (c.only_64 && bits == 32) continue;
      SCOPED_TRACE(Width(bits) + ", " + c.name);
      const ElfBuilder elf(bits);
      const auto tail = c.tail(bits);
      const ImportResult result =
          ImportExpecting(Joined({elf.bytes(), tail, movie}), 1, c.note, elf.bytes().size());
      if (!result.notes.empty()) {
        EXPECT_EQ(result.notes[0].claimed_size, c.claimed_size(bits));
      }
      if (result.movies.empty()) continue;
      EXPECT_EQ(result.movies[0].layout, MovieLayout::kSignature);
      EXPECT_EQ(result.movies[0].movie_offset,
                static_cast<int64_t>(elf.bytes().size() + tail.size()));
    }
  }
}

// Fewer bytes after the image than a header takes: no movie, and a note.
TEST_F(LinuxProjectorTest, HeaderCutShortGetsANote) {
  for (const unsigned bits : kWidths) {
    SCOPED_TRACE(Width(bits));
    const ElfBuilder elf(bits);
    auto header = AppendedHeader(bits, 8);
    header.pop_back();
    ImportExpecting(Joined({elf.bytes(), header}), 0, Kind::kNoAppendedHeader, elf.bytes().size());
  }
}

// Without a header to read there is nothing to note: a program that ends
// with its ELF image, a big-endian one, a file that is no ELF program.
TEST_F(LinuxProjectorTest, NoNoteWhereNoHeaderIsToBeRead) {
  const auto movie = PlainMovie();
  const auto appended = [&](unsigned bits) {
    auto tail = AppendedHeader(bits, movie.size());
    tail.insert(tail.end(), movie.begin(), movie.end());
    return tail;
  };
  ElfBuilder with_movie(64);
  with_movie.PutInCode(0, movie);
  ElfBuilder big_endian(32);
  big_endian.bytes()[5] = 2;
  const struct {
    const char* name;
    ProjectorBuilder projector;
  } cases[] = {
      {"program that ends with its image", Joined({with_movie.bytes()})},
      {"big-endian program", Joined({big_endian.bytes(), appended(32)})},
      {"no ELF program", Joined({ProjectorBuilder().bytes(), appended(64)})},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const ImportResult result = ImportExpecting(c.projector, 1);
    if (!result.movies.empty()) {
      EXPECT_EQ(result.movies[0].layout, MovieLayout::kSignature);
    }
  }
}

// What decompressing the header's movie may cost is what the budget has
// left: a movie that needs more is not listed, and the stop says why.
TEST_F(LinuxProjectorTest, AppendedMovieCostsNoMoreThanTheBudgetLeaves) {
  options_.inflated_limit = 10000;
  for (const auto& movie : {HighlyCompressedMovie(), HighlyCompressedLzmaMovie()}) {
    ASSERT_GT(DeclaredLength(movie), 10000 + 8);
    for (const unsigned bits : kWidths) {
      SCOPED_TRACE(Width(bits) + ", " + std::string(movie.begin(), movie.begin() + 3));
      const ImportResult result =
          Import(Joined({ElfBuilder(bits).bytes(), AppendedHeader(bits, movie.size()), movie}));
      EXPECT_TRUE(result.movies.empty());
      EXPECT_TRUE(result.notes.empty());
      ASSERT_TRUE(result.budget_stop);
      EXPECT_EQ(result.budget_stop->limit, BudgetLimit::kInflated);
    }
  }
  EXPECT_TRUE(temp_.Entries().empty());
}

}  // namespace
}  // namespace pellucid
