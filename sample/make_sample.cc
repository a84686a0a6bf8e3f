// Writes the bundled sample projector: a stand-in executable stub (with a
// few bytes that look like signatures but are no movies) followed by an
// uncompressed and a compressed movie that each draw coloured rectangles.
// Usage: make_sample OUTPUT
#include <cstdio>
#include <fstream>
#include <iostream>

#include "sample/swf_writer.h"

namespace {

using pellucid::FilledRect;
using pellucid::SwfMovieSpec;

std::vector<uint8_t> Stub(size_t size) {
  std::vector<uint8_t> stub(size);
  uint32_t state = 0x2545F491;  // xorshift: deterministic, random-looking bytes
  for (auto& byte : stub) {
    state ^= state << 13, state ^= state >> 17, state ^= state << 5;
    byte = static_cast<uint8_t>(state);
  }
  stub[0] = 'M', stub[1] = 'Z';
  const char decoy[] = "FWS\x00 not a movie; CWS\x09 nor this";
  std::copy(decoy, decoy + sizeof decoy - 1, stub.begin() + 512);
  return stub;
}

SwfMovieSpec Movie(const char* signature, uint16_t frames, std::vector<FilledRect> shapes) {
  SwfMovieSpec spec;
  spec.signature = signature;
  spec.version = 8;
  spec.frame = {0, 8000, 0, 6000};  // 400 x 300 pixels
  spec.rate = 12;
  spec.frame_count = frames;
  spec.shapes = std::move(shapes);
  return spec;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: make_sample OUTPUT\n";
    return 2;
  }
  std::vector<uint8_t> image = Stub(16384);
  const auto plain = pellucid::BuildSwfMovie(Movie("FWS", 1,
                                                   {{{1000, 7000, 1000, 5000}, 0xD0, 0x30, 0x30},
                                                    {{3000, 5000, 2000, 4000}, 0xF0, 0xD0, 0x20}}));
  const auto packed = pellucid::BuildSwfMovie(Movie(
      "CWS", 2,
      {{{500, 3500, 500, 5500}, 0x20, 0x60, 0xC0}, {{4500, 7500, 500, 5500}, 0x30, 0xA0, 0x40}}));
  image.insert(image.end(), plain.begin(), plain.end());
  image.insert(image.end(), 700, 0);
  image.insert(image.end(), packed.begin(), packed.end());
  image.insert(image.end(), 300, 0);
  std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(image.data()),
            static_cast<std::streamsize>(image.size()));
  if (!out) {
    std::perror(argv[1]);
    return 1;
  }
  return 0;
}
