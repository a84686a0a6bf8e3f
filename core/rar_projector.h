// Projectors packed as RAR self-extracting archives.
//
// Layout: an executable stub of exactly 96256 bytes, then a RAR archive whose
// first four bytes are "Rar!". The movies are the ".swf" members; in each
// member's data the movie header stands at byte 5 (the first five bytes are
// skipped unexamined).
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

#include "core/import_budget.h"
#include "core/movie_record.h"

namespace pellucid {

constexpr uint64_t kRarStubSize = 96256;

// True when the file is longer than the stub and "Rar!" stands right after
// it. A file that cannot be read is reported to the user (file-error report,
// OK button, warning icon) and answered with false.
bool IsRarPackaged(const std::filesystem::path& path);

struct FileImage;

// The same test on an input already in memory.
bool IsRarPackaged(const FileImage& image);

// Whether a member name (decoded for display) ends in ".swf", ignoring case:
// the text from its last "." on, when no "\" and no space follows that dot.
bool HasSwfExtension(const std::u16string& name);

// A stored member name as text for display and the extension test: UTF-8
// when the bytes are valid UTF-8, otherwise one character per byte (Latin-1).
std::u16string DecodeMemberName(const std::string& stored);

// Copies the archive part to a temporary "~N.rar", extracts every ".swf"
// member and appends the movie found at byte 5 of each to `list` (with its
// temporary movie file). Returns false when `list` is null, the file is not
// longer than the stub, or an error ended the work (a file error is reported
// to the user first); true otherwise, also when no movie was found. Records
// appended before an error stay; the temporary archive copy never outlives
// the call.
bool ScanRarProjector(const std::filesystem::path& path, MovieList* list);

// The scan itself, from an input already in memory, reporting nothing: the
// archive copy is written from the image. File errors (writing the copy or a
// temporary movie) propagate, with the records appended before left in
// `list`; the copy is removed however the scan ends. Stops adding movies once
// `budget` is exhausted. An image not longer than the stub yields nothing.
void ScanRarImage(const FileImage& image, MovieList& list, ImportBudget& budget);

}  // namespace pellucid
