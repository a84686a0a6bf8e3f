// The import rule shared by the desktop program and the command line: the
// movies of one projector file, found by the scan that fits its kind.
#pragma once

#include <filesystem>

#include "core/movie_record.h"

namespace pellucid {

enum class ProjectorKind { kPlain, kRar };

struct ImportOutcome {
  ProjectorKind kind = ProjectorKind::kPlain;
  bool readable = false;  // false: the file could not be opened, or is empty
  int open_error = 0;     // errno of a failed open (0 for an empty file)
};

// Clears `list`, then fills it with the movies of `path`: a RAR-packaged
// projector is scanned as such first and, when that yields no movie, scanned
// again as a plain projector. File errors raised
// by the scan propagate (the list keeps what was found before the error).
ImportOutcome ImportProjector(const std::filesystem::path& path, MovieList& list);

}  // namespace pellucid
