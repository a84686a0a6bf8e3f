// Mac projectors given as their application bundle folder ("Name.app"):
// each ".swf" file directly in Contents/Resources is one movie, taken whole,
// "movie.swf" (the movie the projector starts with) first.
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

namespace pellucid {

// Whether `path` is a folder whose name ends in ".app" (any case): a
// bundle, imported as one projector rather than walked or refused.
bool IsBundleFolder(const std::filesystem::path& path);

// The movie files of a bundle folder, in listing order, and what it says
// of itself.
struct BundleFolder {
  std::filesystem::path resources;   // the bundle's Contents/Resources folder
  std::vector<std::string> movies;   // names in `resources` (UTF-8), listing order
  uint64_t total_size = 0;           // of those files, for the import's budget
  std::string label;                 // CFBundleName when usable, else the folder's name
};

// Looks the bundle at `bundle` over: a bundle without Contents/Resources
// has no movie files; an unreadable or foreign Info.plist leaves the label
// to the folder's name.
BundleFolder ListBundleFolder(const std::filesystem::path& bundle);

// Reads the bundle's movie files in order and appends each movie to `list`,
// recorded with its path in the bundle ("Contents/Resources/movie.swf"). A
// file that cannot be read or holds no movie adds a note and is skipped.
// Stops once `budget` is exhausted or the import is cancelled; errors
// writing temporary movies propagate (FileError).
void ScanBundleFolder(const BundleFolder& bundle, MovieList& list, ImportBudget& budget,
                      const ImportOptions& options, std::vector<ImportNote>& notes);

}  // namespace pellucid
