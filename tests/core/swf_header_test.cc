/*
 * Checks ParseSwfHeader on movies that BuildSwfMovie makes and the tests then bend: a changed
 * byte, a cut tail, a false length. Most tests go through Parse, which gathers the verdict, the
 * header record and the body bytes in one Parsed; the tests of trust and of inflation limits call
 * ParseSwfHeader directly, because they need its later arguments. Expected bodies of compressed
 * movies come from the same spec built uncompressed. Plain bodies are not copied out of the input,
 * so the input must outlive every use of the returned pointers.
 */
#include "core/swf_header.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstring>
#include <vector>

#include "sample/swf_writer.h"

namespace pellucid {
namespace {

struct Parsed {
  bool accepted;
  embed_headinf record;
  MovieBytes bytes;
};

// `at` moves only the start of the candidate; the end stays the end of the region. An image_size
// of 0 stands for the region's own size, so a test of a cut region has to pass the uncut size
// itself. For a plain movie, start and body point into `region`: callers that pass a temporary may
// look at the record and the lengths afterwards, but not through those pointers.
Parsed Parse(const std::vector<uint8_t>& region, size_t at = 0, uint32_t image_size = 0) {
  Parsed parsed{};
  if (image_size == 0) image_size = static_cast<uint32_t>(region.size());
  parsed.accepted = ParseSwfHeader(region.data() + at, region.data() + region.size(), image_size,
                                   parsed.record, parsed.bytes);
  return parsed;
}

SwfMovieSpec Spec(const char* signature = "FWS") {
  SwfMovieSpec spec;
  spec.signature = signature;
  spec.frame = {0, 800, 0, 600};
  spec.rate = 12;
  spec.frame_count = 300;
  spec.shapes = {{{0, 400, 0, 300}, 255, 0, 0}};
  return spec;
}

// Few frames, so the compressed movie stays above a fifth of its declared
// length and is plausible even with nothing behind it.
SwfMovieSpec CompressedSpec(const char* signature = "CWS") {
  auto spec = Spec(signature);
  spec.frame_count = 2;
  return spec;
}

TEST(SwfHeaderTest, ReadsTheFactsOfAPlainMovie) {
  const auto movie = BuildSwfMovie(Spec());
  auto parsed = Parse(movie);
  ASSERT_TRUE(parsed.accepted);
  const auto& r = parsed.record;
  EXPECT_EQ(r.compressed, 0u);
  EXPECT_EQ(r.version, 8);
  EXPECT_EQ(r.file_length, static_cast<int32_t>(movie.size()));
  EXPECT_EQ(r.rect_bits, 11u);  // 5 + 4 * 11 bits: x_max starts on a byte boundary
  EXPECT_EQ(std::make_tuple(r.x_min, r.x_max, r.y_min, r.y_max), std::make_tuple(0, 800, 0, 600));
  EXPECT_EQ(r.frame_rate, 12);
  EXPECT_EQ(r.frame_count, 300);
  EXPECT_EQ(parsed.bytes.start, movie.data());
  EXPECT_EQ(parsed.bytes.body, movie.data() + 8);
  EXPECT_FALSE(parsed.bytes.inflated);
}

TEST(SwfHeaderTest, VersionByteMustBePositiveAsSignedByte) {
  const std::pair<int, bool> cases[] = {
      {0, false}, {1, true}, {127, true}, {128, false}, {255, false}};
  for (const auto& [version, accepted] : cases) {
    auto movie = BuildSwfMovie(Spec());
    // Byte 3, right behind the three signature letters, is the version. 127 is the largest value
    // accepted, since 128 reads as -128 in a signed byte.
    movie[3] = static_cast<uint8_t>(version);
    EXPECT_EQ(Parse(movie).accepted, accepted) << version;
  }
}

TEST(SwfHeaderTest, DeclaredLengthPlausibility) {
  auto movie = BuildSwfMovie(Spec());
  // Each call patches a fresh copy, so no case sees the length of the one before. The length sits
  // in bytes 4 to 7.
  const auto with_length = [&](int64_t length) {
    auto copy = movie;
    const auto value = static_cast<uint32_t>(length);
    std::memcpy(copy.data() + 4, &value, 4);
    return copy;
  };
  EXPECT_FALSE(Parse(with_length(0)).accepted);
  EXPECT_FALSE(Parse(with_length(0x80000000)).accepted);  // negative as a signed value
  // L may reach five times the image size, not more.
  const auto image = static_cast<uint32_t>(movie.size());
  EXPECT_TRUE(Parse(with_length(5 * image), 0, image).accepted);
  // Only the test against the image can refuse this one. A fifth of 5 * image + 1, rounded down,
  // is still `image`, which the region does hold.
  EXPECT_FALSE(Parse(with_length(5 * image + 1), 0, image).accepted);
}

TEST(SwfHeaderTest, AFifthOfTheDeclaredLengthMustLieInsideTheRegion) {
  // The candidate stands 100 bytes before the end of a large image.
  auto movie = BuildSwfMovie(Spec());
  movie.resize(100, 0);
  std::vector<uint8_t> region(1000, 0);
  region.insert(region.end(), movie.begin(), movie.end());
  // The fifth is rounded down: 504 / 5 gives 100, just the bytes left behind the candidate, while
  // 505 / 5 gives 101. The image of 1100 bytes would allow 5500, so the region alone decides here.
  for (const auto& [length, accepted] : {std::pair{504u, true}, std::pair{505u, false}}) {
    std::memcpy(region.data() + 1004, &length, 4);
    EXPECT_EQ(Parse(region, 1000).accepted, accepted) << length;
  }
}

TEST(SwfHeaderTest, EveryTruncationIsRejectedCleanlyUntilTheFactsAreComplete) {
  const auto movie = BuildSwfMovie(Spec());
  const size_t facts_end = 8 + EncodeFrameFields(Spec()).size();
  for (size_t length = 0; length < movie.size(); ++length) {
    // A copy of exactly `length` bytes, so the sanitizer sees any overread.
    std::vector<uint8_t> cut(movie.begin(), movie.begin() + length);
    // The uncut size is passed as the image size, so the test against the image passes at every
    // cut. What is left are the two conditions expected below: the frame fields are all there, and
    // so is a fifth of the declared length.
    auto parsed = Parse(cut, 0, static_cast<uint32_t>(movie.size()));
    EXPECT_EQ(parsed.accepted, length >= facts_end && movie.size() / 5 <= length) << length;
  }
}

TEST(SwfHeaderTest, RectangleRules) {
  auto narrow = Spec();
  narrow.frame = {0, 0, 0, 0};
  narrow.rect_bits = 0;
  EXPECT_FALSE(Parse(BuildSwfMovie(narrow)).accepted);

  auto negative = Spec();
  negative.frame = {-20, 800, 0, 600};
  auto parsed = Parse(BuildSwfMovie(negative));
  ASSERT_TRUE(parsed.accepted);
  EXPECT_EQ(parsed.record.x_min, -20);

  auto inverted = Spec();
  // y_min equals y_max here, so a height of zero is already enough to be refused.
  inverted.frame = {0, 800, 600, 600};
  EXPECT_FALSE(Parse(BuildSwfMovie(inverted)).accepted);

  auto wide = Spec();  // 17 bits: y_max starts on a byte boundary
  // Signed 17-bit fields run from -65536 to 65535, so both extremes are in use. The fourth field
  // starts at bit 5 + 3 * 17 = 56, which is byte 7.
  wide.frame = {1, 65535, -65536, 3};
  wide.rect_bits = 17;
  parsed = Parse(BuildSwfMovie(wide));
  ASSERT_TRUE(parsed.accepted);
  EXPECT_EQ(std::make_tuple(parsed.record.x_min, parsed.record.x_max, parsed.record.y_min,
                            parsed.record.y_max),
            std::make_tuple(1, 65535, -65536, 3));
}

TEST(SwfHeaderTest, FrameRateKeepsWholePartAndCountIsUnsigned) {
  auto spec = Spec();
  spec.rate_fraction = 0x80;  // 12.5 frames per second
  // Read as a signed 16-bit number this count would be -1.
  spec.frame_count = 0xFFFF;
  auto parsed = Parse(BuildSwfMovie(spec));
  ASSERT_TRUE(parsed.accepted);
  EXPECT_EQ(parsed.record.frame_rate, 12);
  EXPECT_EQ(parsed.record.frame_count, 65535);
}

// Gives what a compressed movie of this spec must inflate to. The 8 header bytes are dropped
// because they stay uncompressed in either form, so only what follows them is comparable.
std::vector<uint8_t> InflatedBodyOf(const SwfMovieSpec& spec) {
  auto plain = spec;
  plain.signature = "FWS";
  auto movie = BuildSwfMovie(plain);
  return {movie.begin() + 8, movie.end()};
}

// The length tests each kind of trust asks for: the signature scan's both,
// a movie whose data account for L only the one against the image, a movie
// whose extent the trailer names neither.
TEST(SwfHeaderTest, LengthTestsFollowHowFarTheDeclaredLengthIsTrusted) {
  auto movie = BuildSwfMovie(Spec());
  movie.resize(100, 0);
  std::vector<uint8_t> region(1000, 0);  // the candidate stands 100 bytes before the end
  region.insert(region.end(), movie.begin(), movie.end());
  const auto image = static_cast<uint32_t>(region.size());
  struct Case {
    uint32_t length;
    DeclaredLength trust;
    bool accepted;
  };
  const Case cases[] = {
      {504, DeclaredLength::kPlausible, true},
      {505, DeclaredLength::kPlausible, false},
      {505, DeclaredLength::kAccountedFor, true},
      {5 * image, DeclaredLength::kAccountedFor, true},
      {5 * image + 1, DeclaredLength::kAccountedFor, false},
      {5 * image + 1, DeclaredLength::kVouched, true},
      {0x7FFFFFFF, DeclaredLength::kVouched, true},
      {0, DeclaredLength::kVouched, false},
      {0x80000000, DeclaredLength::kVouched, false},
  };
  for (const Case& c : cases) {
    std::memcpy(region.data() + 1004, &c.length, 4);
    embed_headinf record;
    MovieBytes bytes;
    EXPECT_EQ(ParseSwfHeader(region.data() + 1000, region.data() + region.size(), image, record,
                             bytes, c.trust),
              c.accepted)
        << c.length << " trust " << static_cast<int>(c.trust);
  }
}

TEST(SwfHeaderTest, InflatesACompressedMovie) {
  // The signature's letters count in either case, even mixed.
  for (const char* signature : {"CWS", "cws", "cWs"}) {
    const auto movie = BuildSwfMovie(CompressedSpec(signature));
    auto parsed = Parse(movie);
    ASSERT_TRUE(parsed.accepted) << signature;
    EXPECT_EQ(parsed.record.compressed, 1u);
    const auto body = InflatedBodyOf(CompressedSpec());
    ASSERT_EQ(parsed.bytes.body_length, body.size());
    EXPECT_EQ(parsed.bytes.body, parsed.bytes.inflated.get());
    EXPECT_EQ(0, std::memcmp(parsed.bytes.body, body.data(), body.size()));
  }
  auto lower_f = BuildSwfMovie(Spec("fws"));
  EXPECT_EQ(Parse(lower_f).record.compressed, 0u);
}

// The body buffer grows with the stream, past its first size, to the whole
// body; an inflation limit below the declared length rejects a stream that
// has more to give, after inflating exactly that many bytes.
TEST(SwfHeaderTest, InflatesLargeBodiesWholeAndStopsAtTheLimit) {
  auto spec = CompressedSpec();
  spec.tags.assign(300000, 7);  // far more than 64 KiB or 4 times its compressed size
  const auto movie = BuildSwfMovie(spec);
  const auto body = InflatedBodyOf(spec);
  const uint8_t* end = movie.data() + movie.size();
  const auto image = static_cast<uint32_t>(body.size());
  struct Case {
    uint64_t limit;
    bool accepted;
    uint64_t inflated;
  };
  const Case cases[] = {
      {UINT64_MAX, true, body.size()},
      {movie.size() + body.size(), true, body.size()},
      {body.size() / 2, false, body.size() / 2},
  };
  for (const Case& c : cases) {
    embed_headinf record;
    MovieBytes bytes;
    uint64_t inflated = 0;
    // The trust must go beyond kPlausible: a fifth of the declared length is over 60000 bytes, and
    // a long run of one byte deflates to far less than that.
    EXPECT_EQ(ParseSwfHeader(movie.data(), end, image, record, bytes, DeclaredLength::kVouched,
                             &inflated, c.limit),
              c.accepted)
        << c.limit;
    EXPECT_EQ(inflated, c.inflated) << c.limit;
    if (!c.accepted) continue;
    ASSERT_EQ(bytes.body_length, body.size());
    EXPECT_EQ(0, std::memcmp(bytes.body, body.data(), body.size()));
  }
}

TEST(SwfHeaderTest, CompressedCandidateThatIsNoZlibStreamIsRejectedWithoutBody) {
  auto movie = BuildSwfMovie(Spec());
  // With 11-bit fields and an x_min of 0 the body opens with the bytes 0x58 0x00. A zlib header
  // read as a big-endian number must be a multiple of 31, and 0x5800 is 22528, which leaves 22.
  movie[0] = 'C';  // a plain body behind a compressed signature
  auto parsed = Parse(movie);
  EXPECT_FALSE(parsed.accepted);
  EXPECT_EQ(parsed.bytes.start, nullptr);
  EXPECT_EQ(parsed.bytes.body, nullptr);
  EXPECT_EQ(parsed.bytes.body_length, 0u);
  EXPECT_FALSE(parsed.bytes.inflated);
}

TEST(SwfHeaderTest, TruncatedStreamGivesTheBytesInflatedSoFar) {
  auto spec = CompressedSpec();
  uint32_t state = 7;  // random-looking tag bytes barely compress
  for (int i = 0; i < 4000; ++i) {
    state = state * 1103515245 + 12345;
    spec.tags.push_back(static_cast<uint8_t>(state >> 16));
  }
  spec.tags.push_back(static_cast<uint8_t>(state = state * 1103515245 + 12345) >> 3);
  auto movie = BuildSwfMovie(spec);
  // Half of the movie is roughly 2000 bytes, still well above a fifth of the declared 4000 or so.
  // With tags that compress well, the length test would refuse the movie before its stream was
  // tried.
  movie.resize(movie.size() / 2);
  auto parsed = Parse(movie);
  ASSERT_TRUE(parsed.accepted);
  EXPECT_GT(parsed.bytes.body_length, 0u);
  EXPECT_LT(parsed.bytes.body_length, InflatedBodyOf(spec).size());
}

TEST(SwfHeaderTest, DeclaredLengthSmallerThanTheBodyFillsTheBuffer) {
  auto spec = CompressedSpec();
  // The declared length caps the body as it stands: 40 body bytes are kept, without taking off the
  // 8 header bytes.
  spec.declared_length = 40;
  auto parsed = Parse(BuildSwfMovie(spec));
  ASSERT_TRUE(parsed.accepted);
  EXPECT_EQ(parsed.bytes.body_length, 40u);
}

}  // namespace
}  // namespace pellucid
