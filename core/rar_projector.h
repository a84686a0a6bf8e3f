// Projectors packed as RAR self-extracting archives.
//
// Layout: an executable stub of exactly 96256 bytes, then a RAR archive whose
// first four bytes are "Rar!". The movies are the ".swf" members; in each
// member's data the movie header stands at byte 5 (the first five bytes are
// skipped unexamined).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/import_budget.h"
#include "core/import_notes.h"
#include "core/import_options.h"
#include "core/movie_list.h"

namespace pellucid {

constexpr uint64_t kRarStubSize = 96256;

struct FileImage;

// True when "Rar!" stands right after the stub, wholly inside the image.
bool IsRarPackaged(const FileImage& image);

// Whether a member name (decoded for display) ends in ".swf", ignoring case:
// the text from its last "." on, when no "\" and no space follows that dot.
bool HasSwfExtension(const std::u16string& name);

// A stored member name as text for display and the extension test: UTF-8
// when the bytes are valid UTF-8, otherwise one character per byte (Latin-1).
std::u16string DecodeMemberName(const std::string& stored);

// Extracts every ".swf" member of the image's archive part and appends the
// movie found at byte 5 of each to `list` (with its temporary movie file).
// Each damaged member (its movie still listed, marked) and each member
// skipped for the size it claims adds a note to `notes`. File errors
// (writing a temporary movie) propagate, with the records appended before
// left in `list`. Stops adding movies once `budget` is exhausted. An image
// not longer than the stub yields nothing.
void ScanRarImage(const FileImage& image, MovieList& list, ImportBudget& budget,
                  const ImportOptions& options, std::vector<ImportNote>& notes);

}  // namespace pellucid
