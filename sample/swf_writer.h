// A small writer of Shockwave Flash movies: enough to draw filled
// rectangles, for the bundled sample projector and for tests. It can also
// write deliberately odd headers (any signature case, any declared length,
// a wider rectangle field than needed) so tests can probe the reader.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace pellucid {

// Bits packed most significant first, as movie headers and shapes store them.
class SwfBitWriter {
 public:
  void WriteUBits(uint32_t bit_count, uint32_t value);
  void WriteSBits(uint32_t bit_count, int32_t value);
  void AlignToByte();
  std::vector<uint8_t> Take();

 private:
  std::vector<uint8_t> bytes_;
  uint32_t used_bits_ = 0;  // bits of the last byte already written, 0..7
};

// Bits needed to hold each value as a signed field.
uint32_t SignedBitsFor(std::initializer_list<int32_t> values);

struct SwfRect {
  int32_t x_min = 0, x_max = 0, y_min = 0, y_max = 0;  // twips
};

struct FilledRect {
  SwfRect bounds;
  uint8_t red = 0, green = 0, blue = 0;
};

struct SwfMovieSpec {
  std::string signature = "FWS";  // first letter C/c makes the body zlib-compressed
  int8_t version = 8;
  SwfRect frame{0, 11000, 0, 8000};
  std::optional<uint32_t> rect_bits;  // default: the fewest that hold the values
  uint8_t rate_fraction = 0;
  uint8_t rate = 24;
  uint16_t frame_count = 1;
  // Tags after the header fields; empty means "draw `shapes` on a white
  // background in one frame per frame_count".
  std::vector<uint8_t> tags;
  std::vector<FilledRect> shapes;
  std::optional<int32_t> declared_length;  // default: the true length
};

// Appends one tag: 10-bit code and 6-bit length, or length 0x3F and a
// 32-bit length.
void AppendSwfTag(std::vector<uint8_t>& out, uint16_t code, const std::vector<uint8_t>& payload);

// A DefineShape payload: a closed rectangle path filled with `fill_style`
// (the encoded style: type byte and its fields), no line.
std::vector<uint8_t> RectShapeWithFill(uint16_t id, const SwfRect& bounds,
                                       const std::vector<uint8_t>& fill_style);

// A PlaceObject2 payload: character `id` at `depth`, identity matrix.
std::vector<uint8_t> PlaceObjectAt(uint16_t id, uint16_t depth);

// The whole movie file: header, then body (compressed for a "C"/"c" signature).
std::vector<uint8_t> BuildSwfMovie(const SwfMovieSpec& spec);

// The body's first bytes: rectangle, frame rate and frame count.
std::vector<uint8_t> EncodeFrameFields(const SwfMovieSpec& spec);

// Tags that set a background colour, define one filled rectangle per shape,
// place each, and show `frames` frames; ends with the End tag.
std::vector<uint8_t> DrawingTags(const std::vector<FilledRect>& shapes, uint16_t frames);

}  // namespace pellucid
