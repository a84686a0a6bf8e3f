// The import rule shared by the desktop program and the command line: the
// movies of one projector file, found by the scan that fits its kind.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "core/import_budget.h"
#include "core/import_notes.h"
#include "core/import_options.h"
#include "core/movie_list.h"
#include "platform/file_error.h"
#include "platform/system_error.h"

namespace pellucid {

// kMacBundle: a Mac application bundle, as a folder or in a zip.
enum class ProjectorKind { kPlain, kRar, kMacBundle };

// Why an import stopped before the end of its input: the cost budget that
// was reached, and its size in bytes.
struct BudgetStop {
  BudgetLimit limit = BudgetLimit::kNone;  // kWritten or kInflated
  uint64_t limit_bytes = 0;
};

// What an import found: the movies, with their temporary files, and what it
// went on from.
struct ImportResult {
  ProjectorKind kind = ProjectorKind::kPlain;
  // False when the input could not be opened, was empty, was refused or a
  // file error ended the import before any scan.
  bool readable = false;
  SystemError open_error;    // why the input could not be opened (unset otherwise)
  bool from_stream = false;  // the input was a pipe or FIFO, read to its end
  // The input was refused unread: a folder, device or socket (`error` says
  // which; a folder carries the "access denied" cause).
  bool not_regular_file = false;
  // A file error that refused the input or ended the import (for instance a
  // temporary movie could not be written). The list keeps the movies found
  // before it, each with its temporary file.
  std::optional<FileError> error;
  // Set when the import stopped adding movies at its cost budget; the list
  // holds the movies found until then.
  std::optional<BudgetStop> budget_stop;
  // The movies, in the order the scan found them. The files of the movies
  // found before a file error stay with their records.
  MovieList movies;
  // Archive members damaged or skipped, in archive order, and what kept a
  // Linux projector's appended header from being used.
  std::vector<ImportNote> notes;
  // The import stopped because ImportOptions::cancel was set; the list
  // holds the movies found until then.
  bool cancelled = false;
  // The movie the projector starts with, when its Linux appended header or
  // its trailer names one of the listed movies (a plain projector).
  std::optional<size_t> main_movie;
  // The name the movies' labels start with when the input gives one other
  // than its file name: a Mac bundle's own name. Empty otherwise.
  std::string label_base;
  // The folder the movies' side files lie in when it is not the input's
  // own: a bundle folder's Contents/Resources. Empty otherwise.
  std::filesystem::path movie_folder;

  // Whether the whole input was scanned.
  bool complete() const { return readable && !error && !budget_stop && !cancelled; }
};

// The movies of `path`: a Mac bundle folder ("Name.app") is read as such; a
// zip holding Mac bundles, and a RAR-packaged projector, are scanned as such
// first and, when that yields no movie, scanned again as a plain projector. The
// input is read once, without blocking on something that is not a file; a
// pipe is read to its end. Nothing is shown to the user here: the result
// says what happened. Only allocation failures propagate (std::bad_alloc).
ImportResult ImportProjector(const std::filesystem::path& path, const ImportOptions& options);

// The name the labels of `input`'s movies start with: the result's
// label_base, else the input's file name without its extension.
std::string MovieBaseName(const std::filesystem::path& input, const ImportResult& result);

// A plain-language English sentence for a budget stop, for logs and the
// command line.
std::string DescribeBudgetStop(const BudgetStop& stop);

}  // namespace pellucid
