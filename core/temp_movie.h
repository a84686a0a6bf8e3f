// Writing a found movie to its own temporary ".swf" file.
//
// File content: the 8 header bytes exactly as found (signature case and
// declared length untouched), then for an uncompressed movie the declared
// length minus 8 bytes that follow the header, cut where the scanned region
// ends; for a zlib-compressed movie the inflated body compressed again with
// zlib at its default level. An LZMA movie is written as it is stored.
#pragma once

#include <cstdint>

#include "core/movie_record.h"
#include "core/swf_header.h"
#include "platform/temp_files.h"

namespace pellucid {

// Writes the accepted movie (its record, and its bytes in the input) into
// its temporary file, already created as "~tmpN.swf", and closes the file.
// `region_end` is the first byte after the image or member data that holds
// the movie. On failure the file is removed and FileError (or
// std::bad_alloc) raised. Returns the size of the file written.
uint64_t WriteMovieFile(CreatedTempFile& temp, const embed_headinf& record, const MovieBytes& bytes,
                        const uint8_t* region_end);

// Writes the record's `stored_length` bytes at `start` to a new
// "~exactN.swf" in the temporary folder and sets `record.exact_path`.
// Raises FileError when the file cannot be created or written; a partly
// written file is removed.
void WriteExactCopy(embed_headinf& record, const uint8_t* start);

}  // namespace pellucid
