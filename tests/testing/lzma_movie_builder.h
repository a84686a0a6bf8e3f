// Test helper: the LZMA-compressed ("ZWS") form of an uncompressed movie,
// made with liblzma, and the Windows projector trailer.
#pragma once

#include <lzma.h>

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace pellucid::testing {

struct LzmaMovieOptions {
  bool end_marker = true;
  uint32_t dictionary = 1u << 16;
  std::string signature = "ZWS";
};

// `movie` is a whole uncompressed movie (8-byte header, then the body).
inline std::vector<uint8_t> LzmaMovie(const std::vector<uint8_t>& movie,
                                      const LzmaMovieOptions& options = {}) {
  lzma_options_lzma lzma{};
  if (lzma_lzma_preset(&lzma, 6)) throw std::runtime_error("preset");
  lzma.dict_size = options.dictionary;
  // LZMA1 always ends with an end marker; LZMA1EXT without the flag never.
  const lzma_filter filters[] = {
      {options.end_marker ? LZMA_FILTER_LZMA1 : LZMA_FILTER_LZMA1EXT, &lzma},
      {LZMA_VLI_UNKNOWN, nullptr}};
  std::vector<uint8_t> data(movie.size() + movie.size() / 2 + 1024);
  size_t data_size = 0;
  if (lzma_raw_buffer_encode(filters, nullptr, movie.data() + 8, movie.size() - 8, data.data(),
                             &data_size, data.size()) != LZMA_OK)
    throw std::runtime_error("encode");
  data.resize(data_size);

  uint8_t properties[5];
  const lzma_filter plain{LZMA_FILTER_LZMA1, &lzma};
  if (lzma_properties_encode(&plain, properties) != LZMA_OK) throw std::runtime_error("props");

  std::vector<uint8_t> out(options.signature.begin(), options.signature.end());
  out.insert(out.end(), movie.begin() + 3, movie.begin() + 8);  // version, length
  for (int shift = 0; shift < 32; shift += 8)
    out.push_back(static_cast<uint8_t>(data_size >> shift));
  out.insert(out.end(), properties, properties + 5);
  out.insert(out.end(), data.begin(), data.end());
  return out;
}

// 56 34 12 FA and the length, little-endian.
inline std::vector<uint8_t> ProjectorTrailer(uint32_t length) {
  return {0x56,
          0x34,
          0x12,
          0xFA,
          static_cast<uint8_t>(length),
          static_cast<uint8_t>(length >> 8),
          static_cast<uint8_t>(length >> 16),
          static_cast<uint8_t>(length >> 24)};
}

}  // namespace pellucid::testing
