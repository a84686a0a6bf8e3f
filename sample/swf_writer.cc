/*
 * Builds a movie in memory from the inside out: BuildSwfMovie encodes the frame fields, appends
 * the caller's tags or generated ones, and only then writes the signature, version and length,
 * since the length depends on the finished body. Whole fields are appended to byte vectors low
 * byte first, while rectangles and shape records pass through an SwfBitWriter, whose Take ends
 * them on a byte boundary.
 */
#include "sample/swf_writer.h"

#include <zlib.h>

#include <algorithm>
#include <stdexcept>

namespace pellucid {
namespace {

void PutU16(std::vector<uint8_t>& out, uint32_t value) {
  out.push_back(static_cast<uint8_t>(value));
  out.push_back(static_cast<uint8_t>(value >> 8));
}

void PutU32(std::vector<uint8_t>& out, uint32_t value) {
  PutU16(out, value & 0xFFFF);
  PutU16(out, value >> 16);
}

void Append(std::vector<uint8_t>& out, const std::vector<uint8_t>& more) {
  out.insert(out.end(), more.begin(), more.end());
}

std::vector<uint8_t> EncodeRect(const SwfRect& rect, std::optional<uint32_t> forced_bits) {
  const uint32_t bits =
      forced_bits.value_or(SignedBitsFor({rect.x_min, rect.x_max, rect.y_min, rect.y_max}));
  SwfBitWriter writer;
  // One width serves all four values. For 0, 8000, 0, 6000 it is 14, so 5 + 4 * 14 = 61 bits are
  // written and fill 8 bytes.
  writer.WriteUBits(5, bits);
  for (int32_t value : {rect.x_min, rect.x_max, rect.y_min, rect.y_max})
    writer.WriteSBits(bits, value);
  return writer.Take();
}

// DefineShape: one solid fill, no line, a closed rectangle path.
std::vector<uint8_t> DefineRectShape(uint16_t id, const FilledRect& shape) {
  return RectShapeWithFill(id, shape.bounds, {0x00, shape.red, shape.green, shape.blue});
}

std::vector<uint8_t> Deflate(const std::vector<uint8_t>& data) {
  uLongf size = compressBound(data.size());
  std::vector<uint8_t> out(size);
  if (compress(out.data(), &size, data.data(), data.size()) != Z_OK)
    throw std::runtime_error("zlib compress failed");
  // compress has replaced the capacity in size with the bytes written, so this cuts the unused
  // tail.
  out.resize(size);
  return out;
}

}  // namespace

void AppendSwfTag(std::vector<uint8_t>& out, uint16_t code, const std::vector<uint8_t>& payload) {
  // Length 0x3F marks the long form, so a 62-byte payload gets a two-byte header and a 63-byte one
  // gets six.
  if (payload.size() < 0x3F) {
    PutU16(out, (code << 6) | static_cast<uint32_t>(payload.size()));
  } else {
    PutU16(out, (code << 6) | 0x3F);
    PutU32(out, static_cast<uint32_t>(payload.size()));
  }
  Append(out, payload);
}

std::vector<uint8_t> RectShapeWithFill(uint16_t id, const SwfRect& bounds,
                                       const std::vector<uint8_t>& fill_style) {
  std::vector<uint8_t> out;
  PutU16(out, id);
  Append(out, EncodeRect(bounds, std::nullopt));
  out.push_back(1);  // fill style count
  Append(out, fill_style);
  out.push_back(0);  // line style count
  SwfBitWriter bits;
  // These widths govern the style change below: its fill index takes one bit and no line index is
  // written.
  bits.WriteUBits(4, 1);  // fill index bits
  bits.WriteUBits(4, 0);  // line index bits
  const auto& r = bounds;
  const uint32_t move_bits = SignedBitsFor({r.x_min, r.y_min});
  // Style change: move to the top-left corner, fill style 1 on the left side.
  bits.WriteUBits(1, 0);
  bits.WriteUBits(5, 0b00011);  // new styles 0, line 0, fill1 0, fill0 1, move 1
  bits.WriteUBits(5, move_bits);
  bits.WriteSBits(move_bits, r.x_min);
  bits.WriteSBits(move_bits, r.y_min);
  bits.WriteUBits(1, 1);
  const int32_t width = r.x_max - r.x_min, height = r.y_max - r.y_min;
  // Both signs are measured because the path runs out and back: 4096 needs 14 bits, -4096 only 13.
  // The floor of 2 keeps the stored edge_bits - 2 from wrapping. A 6000 by 4000 rectangle needs 14
  // and stores 12.
  const uint32_t edge_bits = std::max<uint32_t>(2, SignedBitsFor({width, -width, height, -height}));
  // Four straight edges, each vertical or horizontal.
  const std::pair<bool, int32_t> edges[] = {
      {false, width}, {true, height}, {false, -width}, {true, -height}};
  for (const auto& [vertical, delta] : edges) {
    bits.WriteUBits(2, 0b11);  // edge record, straight
    bits.WriteUBits(4, edge_bits - 2);
    bits.WriteUBits(1, 0);  // not a general line
    bits.WriteUBits(1, vertical ? 1 : 0);
    bits.WriteSBits(edge_bits, delta);
  }
  bits.WriteUBits(6, 0);  // end of shape
  Append(out, bits.Take());
  return out;
}

std::vector<uint8_t> PlaceObjectAt(uint16_t id, uint16_t depth) {
  std::vector<uint8_t> out;
  out.push_back(0x06);  // has character, has matrix
  PutU16(out, depth);
  PutU16(out, id);
  out.push_back(0x00);  // identity matrix: no scale, no rotate, zero translate bits
  return out;
}

void SwfBitWriter::WriteUBits(uint32_t bit_count, uint32_t value) {
  // Starts at the highest requested bit; a count of 0 writes nothing and adds no byte.
  for (uint32_t i = bit_count; i-- > 0;) {
    if (used_bits_ == 0) bytes_.push_back(0);
    if ((value >> i) & 1) bytes_.back() |= static_cast<uint8_t>(0x80 >> used_bits_);
    used_bits_ = (used_bits_ + 1) % 8;
  }
}

void SwfBitWriter::WriteSBits(uint32_t bit_count, int32_t value) {
  // The low bit_count bits of the two's complement form are kept: -6000 in 14 bits becomes 10384.
  WriteUBits(bit_count, static_cast<uint32_t>(value));
}

void SwfBitWriter::AlignToByte() {
  used_bits_ = 0;
}

std::vector<uint8_t> SwfBitWriter::Take() {
  used_bits_ = 0;
  return std::move(bytes_);
}

uint32_t SignedBitsFor(std::initializer_list<int32_t> values) {
  uint32_t bits = 1;
  for (int32_t value : values) {
    uint32_t needed = 1;
    // Stops once the value lies in [-2^(needed-1), 2^(needed-1)): 8000 takes 14 bits, 0 and -1
    // take 1.
    while (needed < 32 &&
           (value < -(int64_t{1} << (needed - 1)) || value >= (int64_t{1} << (needed - 1))))
      ++needed;
    bits = std::max(bits, needed);
  }
  return bits;
}

std::vector<uint8_t> EncodeFrameFields(const SwfMovieSpec& spec) {
  std::vector<uint8_t> out = EncodeRect(spec.frame, spec.rect_bits);
  // The fraction goes first, making a little-endian 8.8 fixed-point rate: 12 is stored as 00 0C.
  out.push_back(spec.rate_fraction);
  out.push_back(spec.rate);
  PutU16(out, spec.frame_count);
  return out;
}

std::vector<uint8_t> DrawingTags(const std::vector<FilledRect>& shapes, uint16_t frames) {
  std::vector<uint8_t> out;
  AppendSwfTag(out, 9, {0xFF, 0xFF, 0xFF});  // white background
  uint16_t id = 1;
  for (const auto& shape : shapes) {
    AppendSwfTag(out, 2, DefineRectShape(id, shape));
    // The id doubles as the depth, so later shapes cover earlier ones. Placed objects persist, so
    // one placement serves every frame.
    AppendSwfTag(out, 26, PlaceObjectAt(id, id));
    ++id;
  }
  for (uint16_t frame = 0; frame < std::max<uint16_t>(frames, 1); ++frame) AppendSwfTag(out, 1, {});
  AppendSwfTag(out, 0, {});
  return out;
}

std::vector<uint8_t> BuildSwfMovie(const SwfMovieSpec& spec) {
  std::vector<uint8_t> body = EncodeFrameFields(spec);
  Append(body, spec.tags.empty() ? DrawingTags(spec.shapes, spec.frame_count) : spec.tags);
  // The 8 counts signature, version and length field; the body is measured before compression,
  // also for a compressed movie.
  const uint32_t true_length = static_cast<uint32_t>(body.size() + 8);
  std::vector<uint8_t> movie(spec.signature.begin(), spec.signature.begin() + 3);
  movie.push_back(static_cast<uint8_t>(spec.version));
  PutU32(movie, static_cast<uint32_t>(spec.declared_length.value_or(true_length)));
  const bool compressed = spec.signature[0] == 'C' || spec.signature[0] == 'c';
  Append(movie, compressed ? Deflate(body) : body);
  return movie;
}

}  // namespace pellucid
