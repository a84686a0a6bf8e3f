// One movie found in the current input, and the ordered list of them.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace pellucid {

// How the movie's body is stored in the input.
enum class Compression : uint8_t { kNone, kZlib, kLzma };

// How the movie was found, after the projector's layout: by its signature
// anywhere in a plain projector, as a member of a RAR-packaged projector's
// archive, at the extent named by the trailer a Windows projector ends
// with, at the extent named by the header a Linux projector appends to
// its ELF program, or as a whole file of a Mac application bundle (a folder,
// or a zip holding one).
enum class MovieLayout : uint8_t {
  kSignature,
  kRarMember,
  kWindowsTrailer,
  kLinuxAppended,
  kMacBundle,
};

// The layout's name in listings: "signature", "rar-member",
// "windows-trailer", "linux-appended" or "mac-bundle".
inline const char* MovieLayoutName(MovieLayout layout) {
  switch (layout) {
    case MovieLayout::kRarMember:
      return "rar-member";
    case MovieLayout::kWindowsTrailer:
      return "windows-trailer";
    case MovieLayout::kLinuxAppended:
      return "linux-appended";
    case MovieLayout::kMacBundle:
      return "mac-bundle";
    case MovieLayout::kSignature:
      break;
  }
  return "signature";
}

// Whether the projector itself records the movie's extent (its trailer,
// its appended header, or the bundle's file that is the movie), rather than
// the movie being found by its signature.
inline bool ExtentRecordedByProjector(MovieLayout layout) {
  return layout == MovieLayout::kWindowsTrailer || layout == MovieLayout::kLinuxAppended ||
         layout == MovieLayout::kMacBundle;
}

struct embed_headinf {
  // Header facts.
  int32_t frame_count = 0;  // 0..65535
  int32_t frame_rate = 0;   // whole frames per second, 0..255
  int32_t version = 0;      // 1..127
  int32_t file_length = 0;  // declared length of the uncompressed movie, header included
  uint32_t compressed = 0;  // 1 for a zlib-compressed movie
  uint32_t rect_bits = 0;   // bit width of the frame rectangle's values
  int32_t x_min = 0, x_max = 0, y_min = 0, y_max = 0;  // twips

  std::filesystem::path temp_path;  // the movie's temporary .swf file

  // The three signature letters as found (their case kept).
  std::string signature;
  // Where the movie was found, for listings: the offset of its signature in
  // the scanned input (or in the member's data), and for a movie of a RAR
  // member, the member's name as stored.
  int64_t movie_offset = 0;
  std::string member_name;

  Compression compression = Compression::kNone;
  MovieLayout layout = MovieLayout::kSignature;
  // The bytes the movie occupies in the input: a movie whose extent the
  // projector records the length its trailer or appended header names;
  // otherwise a zlib movie up to where the inflater stopped reading, an LZMA
  // movie its header, properties and compressed data, an uncompressed movie
  // its declared length cut at the end of the input (never less than its 8
  // header bytes).
  uint32_t stored_length = 0;
  // A copy of exactly those bytes, when the import was asked for exact
  // copies (ImportOptions::keep_exact_copies) and the temporary file holds
  // something else (a recompressed body, or fewer bytes than the
  // projector's record names); empty otherwise. Deleted with the temporary
  // file.
  std::filesystem::path exact_path;
  // A movie of a RAR member whose bytes did not come out whole and matching
  // the member's CRC-32: listed, since it may be partly usable, but never as sound.
  bool damaged = false;
};

// The file that holds the movie's bytes exactly as stored in the input
// (when the import was asked for exact copies).
inline const std::filesystem::path& ExactCopyPath(const embed_headinf& record) {
  return record.exact_path.empty() ? record.temp_path : record.exact_path;
}

}  // namespace pellucid
