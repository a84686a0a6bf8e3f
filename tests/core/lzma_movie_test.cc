// LZMA-compressed movies: made with liblzma here, found by the scan with the
// facts of the same movie's uncompressed form, kept as stored, and refused
// without harm when their headers lie.
#include "core/lzma_movie.h"

#include <gtest/gtest.h>

#include <random>

#include "core/projector_scanner.h"
#include "core/swf_header.h"
#include "sample/swf_writer.h"
#include "tests/testing/lzma_movie_builder.h"
#include "tests/testing/projector_builder.h"
#include "tests/testing/projector_scan_test.h"

namespace pellucid {
namespace {

using testing::LzmaMovie;
using testing::LzmaMovieOptions;
using testing::ProjectorBuilder;

// Builds uncompressed movies, wraps them with LzmaMovie and checks what ParseLzmaMovie reads back,
// taking ParseSwfHeader's reading of the uncompressed form as the reference. The same wrapped
// bytes are then edited in their header or stream, or cut at each possible length, and must be
// refused. A last test runs the whole scan over a projector holding both an LZMA and a zlib movie,
// to check their order in the list and the files kept for them.
std::vector<uint8_t> PlainMovie(uint16_t frames = 3) {
  SwfMovieSpec spec;
  spec.version = 13;
  spec.frame = {-40, 11000, 0, 8000};
  spec.rate = 30;
  spec.frame_count = frames;
  spec.shapes = {{{0, 1000, 0, 500}, 10, 20, 30}, {{200, 900, 100, 400}, 1, 2, 3}};
  return BuildSwfMovie(spec);
}

// An uncompressed movie whose tags hold `noise` random bytes and then their
// first 4 KiB again: the repeat lies farther back than a small dictionary.
std::vector<uint8_t> MovieWithDistantRepeat(size_t noise) {
  SwfMovieSpec spec;
  spec.version = 13;
  // The fixed seed gives the same bytes on every run. Noise hardly compresses, so the one long
  // match is the final 4 KiB, exactly `noise` bytes back: 3 << 19 is 1,572,864, beyond a 1 MiB
  // (1,048,576) dictionary.
  std::mt19937 random(7);
  for (size_t i = 0; i < noise; ++i) spec.tags.push_back(static_cast<uint8_t>(random()));
  spec.tags.insert(spec.tags.end(), spec.tags.begin(), spec.tags.begin() + 4096);
  return BuildSwfMovie(spec);
}

// Holds only what both forms of a movie must share. Compression and stored length are left out
// because they differ by design, and are checked separately.
std::vector<int32_t> Facts(const embed_headinf& r) {
  return {r.version, r.file_length, static_cast<int32_t>(r.rect_bits),
          r.x_min,   r.x_max,       r.y_min,
          r.y_max,   r.frame_rate,  r.frame_count};
}

embed_headinf FactsOfPlainForm(const std::vector<uint8_t>& movie) {
  embed_headinf record;
  MovieBytes unused;
  EXPECT_TRUE(ParseSwfHeader(movie.data(), movie.data() + movie.size(),
                             static_cast<uint32_t>(movie.size()), record, unused));
  return record;
}

// Parses a copy of exactly `bytes`, so that any read past them is caught by
// the sanitizers.
bool Parse(const std::vector<uint8_t>& bytes, embed_headinf& record,
           uint32_t image_size = 1u << 20) {
  // A vector may own spare capacity behind its last byte, where a stray read could go unnoticed;
  // this array ends exactly at the last byte. An empty input still gets a valid pointer, which the
  // truncation test uses at size 0.
  const std::unique_ptr<uint8_t[]> exact(new uint8_t[bytes.size()]);
  std::copy(bytes.begin(), bytes.end(), exact.get());
  return ParseLzmaMovie(exact.get(), exact.get() + bytes.size(), image_size, record);
}

void PutU32(std::vector<uint8_t>& bytes, size_t at, uint32_t value) {
  for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<uint8_t>(value >> (8 * i));
}
uint32_t GetU32(const std::vector<uint8_t>& bytes, size_t at) {
  // The top byte is widened to unsigned before its shift, because a byte of 0x80 or more moved up
  // 24 bits would not fit in an int. The lower three always fit.
  return bytes[at] | (bytes[at + 1] << 8) | (bytes[at + 2] << 16) |
         (static_cast<uint32_t>(bytes[at + 3]) << 24);
}

TEST(LzmaMovieTest, FactsEqualThoseOfTheUncompressedFormWithAndWithoutEndMarker) {
  struct Case {
    const char* name;
    std::vector<uint8_t> plain;
    LzmaMovieOptions options;
  };
  // The options are the end marker, the dictionary size and the signature. 65535 is the largest
  // 16-bit frame count and would show up as -1 if read as signed. The 8 MiB dictionary lets the
  // encoder reach back over the 1.5 MiB to the repeat.
  const Case cases[] = {
      {"end marker", PlainMovie(), {true, 1u << 16, "ZWS"}},
      {"no end marker", PlainMovie(), {false, 1u << 16, "ZWS"}},
      {"lower case, no end marker", PlainMovie(65535), {false, 1u << 16, "zwS"}},
      // Needs more than the first 1 MiB dictionary: decoding must grow it.
      {"repeat beyond 1 MiB", MovieWithDistantRepeat(3u << 19), {true, 8u << 20, "ZWS"}},
      {"repeat beyond 1 MiB, no end marker",
       MovieWithDistantRepeat(3u << 19),
       {false, 8u << 20, "ZWS"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto lzma = LzmaMovie(c.plain, c.options);
    embed_headinf record;
    // The uncompressed size replaces Parse's default of 1 MiB, which the two movies with a distant
    // repeat exceed.
    ASSERT_TRUE(Parse(lzma, record, static_cast<uint32_t>(c.plain.size())));
    EXPECT_EQ(Facts(record), Facts(FactsOfPlainForm(c.plain)));
    EXPECT_EQ(record.compression, Compression::kLzma);
    EXPECT_EQ(record.compressed, 1u);
    EXPECT_EQ(record.stored_length, lzma.size());
  }
}

TEST(LzmaMovieTest, HostileHeadersAreRefused) {
  const auto good = LzmaMovie(PlainMovie(), {false});
  const auto marked = LzmaMovie(PlainMovie(), {true});
  // Offsets used by the edits below: version at 3, uncompressed length at 4, compressed length at
  // 8, properties byte at 12, dictionary size at 13, and the stream from 17 on.
  const uint32_t length = GetU32(good, 4), compressed = GetU32(good, 8);
  using Edit = std::function<void(std::vector<uint8_t>&)>;
  struct Case {
    const char* name;
    const std::vector<uint8_t>* base;
    Edit edit;
  };
  // The properties byte packs (pb * 5 + lp) * 9 + lc, so the largest possible value is (4 * 5 + 4)
  // * 9 + 8 = 224. The lc + lp row gives 103, in range as a byte, but its lc of 4 and lp of 1 add
  // up to 5, more than liblzma accepts. A length of 8 covers the header and leaves no movie body.
  const Case cases[] = {
      {"version 0", &good, [](auto& m) { m[3] = 0; }},
      {"negative version", &good, [](auto& m) { m[3] = 0x80; }},
      {"length 0", &good, [](auto& m) { PutU32(m, 4, 0); }},
      {"length of the header alone", &good, [](auto& m) { PutU32(m, 4, 8); }},
      {"length one more than decoded", &good, [&](auto& m) { PutU32(m, 4, length + 1); }},
      {"length one less than decoded", &good, [&](auto& m) { PutU32(m, 4, length - 1); }},
      {"length one less, end marker", &marked, [&](auto& m) { PutU32(m, 4, length - 1); }},
      {"length of 2 GiB", &good, [](auto& m) { PutU32(m, 4, 0x7FFFFFFF); }},
      {"length with the top bit set", &good, [](auto& m) { PutU32(m, 4, 0xFFFFFFF0); }},
      {"compressed length beyond the input", &good, [&](auto& m) { PutU32(m, 8, compressed + 1); }},
      {"compressed length of 4 GiB", &good, [](auto& m) { PutU32(m, 8, 0xFFFFFFFF); }},
      {"compressed length short of the stream", &good,
       [&](auto& m) { PutU32(m, 8, compressed - 1); }},
      {"compressed length with bytes after the stream", &good,
       [&](auto& m) {
         // The extra byte is really appended, so the raised length stays within the input and the
         // refusal has to come from the byte left over after the stream.
         m.push_back(0);
         PutU32(m, 8, compressed + 1);
       }},
      {"properties byte above 224", &good, [](auto& m) { m[12] = 225; }},
      {"lc + lp above 4", &good, [](auto& m) { m[12] = (2 * 5 + 1) * 9 + 4; }},
      {"stream cut short", &good, [](auto& m) { m.resize(m.size() - 3); }},
      {"damaged stream", &good, [](auto& m) { m[30] ^= 0x5A; }},
      {"stream of zeros", &good, [](auto& m) { std::fill(m.begin() + 17, m.end(), 0); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Rows share their base movie, so each edit works on its own copy.
    auto bytes = *c.base;
    c.edit(bytes);
    embed_headinf record;
    EXPECT_FALSE(Parse(bytes, record));
  }
  // Guards against a parser that refuses everything, which would pass all the rows above.
  embed_headinf record;
  EXPECT_TRUE(Parse(good, record)) << "the unedited movie is accepted";
}

TEST(LzmaMovieTest, HugeDictionarySizeInAValidStreamIsNotTakenAtItsWord) {
  // The properties ask for a 4 GiB dictionary; the body is a few hundred
  // bytes, and so is what decoding it needs.
  auto lzma = LzmaMovie(PlainMovie());
  // Raising only the stated size keeps the stream decodable: its matches reach no farther back
  // than the encoder's smaller dictionary allowed.
  PutU32(lzma, 13, 0xFFFFFFFF);
  embed_headinf record;
  EXPECT_TRUE(Parse(lzma, record));
}

TEST(LzmaMovieTest, EveryTruncationIsRefusedWithoutReadingBeyondIt) {
  for (const bool end_marker : {true, false}) {
    const auto lzma = LzmaMovie(PlainMovie(), {end_marker});
    // Stops one short of the full size, which is a valid movie. Once the compressed length at
    // offset 8 is readable, it claims more bytes than the cut leaves.
    for (size_t size = 0; size < lzma.size(); ++size) {
      embed_headinf record;
      EXPECT_FALSE(Parse({lzma.begin(), lzma.begin() + static_cast<std::ptrdiff_t>(size)}, record))
          << size;
    }
  }
}

class LzmaScanTest : public testing::ProjectorScanTest {};

TEST_F(LzmaScanTest, LzmaMoviesComeAfterTheOtherPassesAndKeepTheirStoredBytes) {
  ProjectorBuilder projector;
  const auto lzma = LzmaMovie(PlainMovie(), {false, 1u << 16, "zWs"});
  const size_t lzma_at = projector.Append(lzma);
  projector.Pad(100);
  SwfMovieSpec compressed;
  compressed.signature = "CWS";
  const size_t cws_at = projector.Append(BuildSwfMovie(compressed));
  projector.Pad(100);
  // The LZMA movie lies at the lower offset but is expected second, so the list follows the order
  // of the passes and not the position in the file.
  MovieList list = Scan(projector);

  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0].movie_offset, static_cast<int64_t>(cws_at));
  EXPECT_EQ(list[1].movie_offset, static_cast<int64_t>(lzma_at));
  EXPECT_EQ(list[1].signature, "zWs");
  EXPECT_EQ(list[1].layout, MovieLayout::kSignature);
  EXPECT_EQ(ProjectorBuilder::ReadFile(list[1].temp_path), lzma);
  EXPECT_TRUE(list[1].exact_path.empty()) << "the temporary file already holds the stored bytes";
  // The records own their temporary files, so clearing the list must delete them; the file has to
  // be read before this.
  list.clear();
  EXPECT_TRUE(temp_.Entries().empty());
}

}  // namespace
}  // namespace pellucid
