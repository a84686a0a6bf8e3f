#include "bench/batch/many_movies.h"

#include <string>

#include "bench/common/random.h"
#include "sample/swf_writer.h"

namespace pellucid::bench {
namespace {

// Words drawn from a small vocabulary: compresses like scripts and text.
std::vector<uint8_t> TextLikeTags(size_t size, Random& random) {
  static const char* kWords[] = {"gotoAndPlay", "frame",  "stop",   "_root",  "button",
                                 "onRelease",   "level",  "score",  "player", "var",
                                 "function",    "return", "this",   "x",      "y",
                                 "loadMovie",   "sound",  "sprite", "alpha",  "scale"};
  // One "unknown" tag (code 0x3FF, long form) that carries the text.
  std::vector<uint8_t> tags = {0xFF, 0xFF, 0, 0, 0, 0};
  while (tags.size() < size) {
    const std::string word = kWords[random.Below(20)];
    tags.insert(tags.end(), word.begin(), word.end());
    tags.push_back(random.Below(4) == 0 ? '\n' : ' ');
  }
  const auto length = static_cast<uint32_t>(tags.size() - 6);
  for (int i = 0; i < 4; ++i) tags[2 + i] = static_cast<uint8_t>(length >> (8 * i));
  tags.push_back(0), tags.push_back(0);  // End tag
  return tags;
}

}  // namespace

ManyMovies BuildManyMovies(size_t count, double compressed_share, size_t body_size, uint64_t seed) {
  Random random(seed);
  ManyMovies out;
  out.bytes.assign(96 * 1024, 0x90);  // a stub without signature letters
  for (size_t i = 0; i < count; ++i) {
    SwfMovieSpec spec;
    const bool compressed = random.Below(1000) < compressed_share * 1000;
    spec.signature = compressed ? "CWS" : "FWS";
    spec.frame = {0, 20 * static_cast<int32_t>(100 + random.Below(700)), 0,
                  20 * static_cast<int32_t>(100 + random.Below(500))};
    spec.frame_count = static_cast<uint16_t>(1 + random.Below(200));
    spec.tags = TextLikeTags(body_size / 2 + random.Below(body_size), random);
    const std::vector<uint8_t> movie = BuildSwfMovie(spec);
    out.movies.push_back({out.bytes.size(), movie.size(), compressed});
    out.bytes.insert(out.bytes.end(), movie.begin(), movie.end());
    out.bytes.insert(out.bytes.end(), 16 + random.Below(64), 0x90);
  }
  // Room after the last movie: a compressed movie needs a fifth of its
  // declared length in front of the end to be accepted.
  out.bytes.insert(out.bytes.end(), 64 * 1024, 0x90);
  return out;
}

}  // namespace pellucid::bench
