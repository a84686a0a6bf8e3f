// Scanning one input for the command line: the movies, or why there are none.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "core/movie_record.h"
#include "core/projector_import.h"

namespace pellucid::cli {

struct ScannedInput {
  std::filesystem::path path;
  ProjectorKind kind = ProjectorKind::kPlain;
  MovieList movies;   // each with its temporary file until this is destroyed
  std::string error;  // empty when the input could be read
  // Problems the scan went on from (for instance an archive part that could
  // not be unpacked), one line each, naming the file.
  std::vector<std::string> warnings;
  // Why the import stopped early at its cost budget, keeping its movies.
  std::string stopped_early;
  std::string base_name;

  explicit ScannedInput(std::filesystem::path input) : path(std::move(input)) {}
  ~ScannedInput() { ClearMovieList(&movies); }
  ScannedInput(const ScannedInput&) = delete;
  ScannedInput& operator=(const ScannedInput&) = delete;
};

// Scans `input`; errors are kept in `error` (and the list emptied), an
// import that stopped early at its cost budget keeps its movies and says
// why in `stopped_early`.
void ScanInput(ScannedInput& input);

}  // namespace pellucid::cli
