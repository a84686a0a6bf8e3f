// Scanning one input for the command line: the movies, or why there are none.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "core/movie_list.h"
#include "core/projector_import.h"

namespace pellucid::cli {

struct ScannedInput {
  std::filesystem::path path;
  ProjectorKind kind = ProjectorKind::kPlain;
  MovieList movies;  // each with its temporary file until this is destroyed
  // Why the input could not be read, as read (escape it for the terminal);
  // empty when it could.
  std::string error;
  // Problems the scan went on from (an archive member damaged or skipped, a
  // Linux projector header that could not be used), one line each in the
  // command line's words, names escaped for the terminal.
  std::vector<std::string> warnings;
  // Why the import stopped early at its cost budget, keeping its movies.
  std::string stopped_early;
  std::string base_name;

  explicit ScannedInput(std::filesystem::path input) : path(std::move(input)) {}
};

// Scans `input` as `options` say; errors are kept in `error` (and the list
// emptied), an import that stopped early at its cost budget keeps its movies
// and says why in `stopped_early`.
void ScanInput(ScannedInput& input, const ImportOptions& options);

// A note of the import of `input` as a warning line (without the program's
// name).
std::string DescribeNote(const ImportNote& note, const std::filesystem::path& input);

}  // namespace pellucid::cli
