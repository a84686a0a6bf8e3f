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

// The error in the command line's words: the cause alone when it concerns
// the input itself ("is a folder"), else the file concerned and the cause.
std::string ErrorText(const FileError& error, const std::filesystem::path& input) {
  if (error.path() == input && !error.detail().empty()) return error.detail();
  return error.what();
}

}  // namespace

void ScanInput(ScannedInput& input) {
  input.base_name = InputBaseName(input.path);
  ScopedMessageCapture capture(input.warnings);
  try {
    const ImportOutcome outcome = ImportProjector(input.path, input.movies);
    input.kind = outcome.kind;
    if (outcome.open_error != 0) {
      input.error = std::strerror(outcome.open_error);
    } else if (outcome.error) {
      ClearMovieList(&input.movies);
      input.error = ErrorText(*outcome.error, input.path);
    } else if (!outcome.readable && outcome.from_stream) {
      input.error = "the pipe delivered no data";
    }
    if (outcome.budget_stop) input.stopped_early = DescribeBudgetStop(*outcome.budget_stop);
  } catch (const std::bad_alloc&) {
    ClearMovieList(&input.movies);
    input.error = "out of memory";
  }
  DropWarningsAboutTheFailedInput(input);
}

}  // namespace pellucid::cli
