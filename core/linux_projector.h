// The header a Linux projector appends to its ELF program, naming the movie
// that follows it.
//
// The ELF image ends where its own headers say: at the furthest of the ELF
// header, the program header table, the section header table, every
// segment's file bytes (p_offset + p_filesz) and every section's that takes
// room in the file (sh_offset + sh_size; SHT_NOBITS sections take none).
// Right there, in a 32-bit program (EI_CLASS 1):
//   0  4  N: the movie's length (little-endian)
//   4  4  56 34 12 FA
// and in a 64-bit one (EI_CLASS 2), both fields 8 bytes wide:
//   0  8  N: the movie's length (little-endian)
//   8  8  56 34 12 FA FF FF FF FF (the magic sign-extended)
// then the movie, N bytes, whose extent the header vouches for (see
// core/vouched_movie.h). Only little-endian programs (EI_DATA 1) carry the
// header; a big-endian one is left to the signature scan.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "core/file_image.h"
#include "core/import_budget.h"
#include "core/import_notes.h"
#include "core/temp_movie_writer.h"
#include "core/vouched_movie.h"

namespace pellucid {

// What the image's ELF headers and the appended header say.
struct AppendedHeaderLookup {
  // Where the ELF image ends, when its headers could be read.
  std::optional<uint64_t> elf_end;
  // The extent the appended header names: a valid header right at the ELF
  // image's end, and N bytes after it inside the image.
  std::optional<MovieExtent> movie;
  // Why there is no such extent, when the image is a little-endian ELF
  // program with something wrong: headers that cannot be read, bytes after
  // the image that are no header, or a length past the end of the image. An
  // image that ends with its ELF image, or is no ELF program, has no note.
  std::optional<ImportNote> note;
};

// Reads the image's ELF headers and the header after them, checking every
// offset and size against the image before reading; time is linear in the
// number of program and section headers, which must lie inside the image.
AppendedHeaderLookup FindLinuxAppendedHeader(const FileImage& image);

// Appends the movie the appended header names, marked as found by the
// Linux appended header, when AppendVouchedMovie accepts it. Returns its
// offset when it was appended. Adds a note to `notes` for a lookup with a
// note, and for a header whose bytes are not a movie; a movie that would
// cost more than `budget` has left gets none (the budget stop says it).
std::optional<uint32_t> AppendLinuxMovie(const FileImage& image, TempMovieWriter& writer,
                                         ImportBudget& budget, std::vector<ImportNote>& notes);

}  // namespace pellucid
