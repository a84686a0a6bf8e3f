// One movie found in the current input, and the ordered list of them.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace pellucid {

struct embed_headinf {
  // Header facts.
  int32_t frame_count = 0;  // 0..65535
  int32_t frame_rate = 0;   // whole frames per second, 0..255
  int32_t version = 0;      // 1..127
  int32_t file_length = 0;  // declared length of the uncompressed movie, header included
  uint32_t compressed = 0;  // 1 for a zlib-compressed movie
  uint32_t rect_bits = 0;   // bit width of the frame rectangle's values
  int32_t x_min = 0, x_max = 0, y_min = 0, y_max = 0;  // twips

  // Working fields, meaningful only while the scan that found the movie runs:
  // the body (inflated, for a compressed movie) and the first signature byte.
  const uint8_t* body = nullptr;
  uint32_t body_length = 0;  // compressed movies only: inflated byte count
  const uint8_t* movie_start = nullptr;

  std::filesystem::path temp_path;  // the movie's temporary .swf file

  // The three signature letters as found (their case kept).
  std::string signature;
  // Where the movie was found, for listings: the offset of its signature in
  // the scanned input (or in the member's data), and for a movie of a RAR
  // member, the member's name as stored.
  int64_t movie_offset = 0;
  std::string member_name;
};

// The movies of the current input, in the order the scan found them.
using MovieList = std::vector<embed_headinf>;

// Deletes each record's temporary file (a failed deletion is ignored), then
// empties the list. A null list is ignored.
void ClearMovieList(MovieList* list);

}  // namespace pellucid
