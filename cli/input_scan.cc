#include "cli/input_scan.h"

#include <cstring>
#include <new>

#include "core/movie_labels.h"
#include "platform/file_error.h"

namespace pellucid::cli {

void ScanInput(ScannedInput& input) {
  input.base_name = InputBaseName(input.path);
  try {
    const ImportOutcome outcome = ImportProjector(input.path, input.movies);
    input.kind = outcome.kind;
    if (!outcome.readable && outcome.open_error != 0)
      input.error = std::strerror(outcome.open_error);
  } catch (const FileError& error) {
    ClearMovieList(&input.movies);
    input.error = error.what();
  } catch (const std::bad_alloc&) {
    ClearMovieList(&input.movies);
    input.error = "out of memory";
  }
}

}  // namespace pellucid::cli
