#include "cli/input_scan.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "cli/console_messages.h"
#include "core/movie_labels.h"
#include "platform/file_error.h"

namespace pellucid::cli {
namespace {

// One line per problem: a warning about the input itself says again what
// its error already says.
void DropWarningsAboutTheFailedInput(ScannedInput& input) {
  if (input.error.empty()) return;
  const std::string about_input = input.path.string() + ": ";
  std::erase_if(input.warnings, [&](const std::string& warning) {
    return warning.compare(0, about_input.size(), about_input) == 0;
  });
}

}  // namespace

void ScanInput(ScannedInput& input) {
  input.base_name = InputBaseName(input.path);
  ScopedMessageCapture capture(input.warnings);
  try {
    const ImportOutcome outcome = ImportProjector(input.path, input.movies);
    input.kind = outcome.kind;
    if (!outcome.readable && outcome.open_error != 0)
      input.error = std::strerror(outcome.open_error);
  } catch (const FileError& error) {
    ClearMovieList(&input.movies);
    input.error = error.detail().empty() ? error.what() : error.detail();
    if (error.path() != input.path) input.error = error.what();
  } catch (const std::bad_alloc&) {
    ClearMovieList(&input.movies);
    input.error = "out of memory";
  }
  DropWarningsAboutTheFailedInput(input);
}

}  // namespace pellucid::cli
