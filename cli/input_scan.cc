/*
 * Imports one input and puts the outcome into the fields and English lines that the command line
 * reports. ScanInput runs the import and passes its result to TakeResult, which moves the movies
 * out, has DescribeNote word each note and picks at most one error. Running out of memory becomes
 * text in `error` as well, so a caller looks at the fields instead of catching it.
 */
#include "cli/input_scan.h"

#include <new>

#include "cli/terminal_text.h"
#include "cli/wildcards.h"
#include "core/movie_labels.h"
#include "core/rar_projector.h"
#include "platform/file_error.h"
#include "platform/last_error.h"
#include "platform/utf.h"

namespace pellucid::cli {
namespace {

// The error in the command line's words: the cause alone when it concerns
// the input itself ("is a folder"), else the file concerned and the cause.
std::string ErrorText(const FileError& error, const std::filesystem::path& input) {
  if (error.path() == input && !error.detail().empty()) return error.detail();
  return error.what();
}

// A name with "*" or "?" that names nothing: a pattern that matched no file
// (shells and the Windows expansion leave such a pattern as it was typed).
bool IsUnmatchedPattern(const std::filesystem::path& input) {
  std::error_code ignored;
  // The file system is asked too, since on POSIX a real file may have "*" in its name. With the
  // error_code a failed check gives false instead of throwing.
  return HasWildcard(PathToUtf16(input.filename())) && !std::filesystem::exists(input, ignored);
}

void TakeResult(ScannedInput& input, ImportResult& result) {
  input.kind = result.kind;
  // Is given the whole result, so it runs before the next line moves the movies out of it.
  input.base_name = MovieBaseName(input.path, result);
  input.movies = std::move(result.movies);
  for (const ImportNote& note : result.notes) {
    input.warnings.push_back(DescribeNote(note, input.path));
  }
  // The first match wins: an unmatched pattern is an open error too, so it must be tested before
  // the general case that shows the system's text.
  if (result.open_error && IsUnmatchedPattern(input.path)) {
    input.error = "no file matches";
  } else if (result.open_error) {
    input.error = Utf16ToUtf8(ErrorNumberText(result.open_error.code));
  } else if (result.error) {
    input.movies.clear();
    input.error = ErrorText(*result.error, input.path);
  } else if (!result.readable && result.from_stream) {
    input.error = "the pipe delivered no data";
  }
  // Stands outside the chain above because a budget stop is not an `error`: the movies found so
  // far stay, and ScanOne marks the report as failed.
  if (result.budget_stop) input.stopped_early = DescribeBudgetStop(*result.budget_stop);
}

}  // namespace

std::string DescribeNote(const ImportNote& note, const std::filesystem::path& input) {
  using Kind = ImportNote::Kind;
  const std::string member = TerminalText(Utf16ToUtf8(DecodeMemberName(note.member)));
  const std::string name = "archive member \"" + member + "\"";
  const std::string file = "warning: " + TerminalText(PathToUtf8(input)) + ": ";
  const std::string header = "the Linux projector header at offset " + std::to_string(note.offset);
  const std::string fallback = "; movies were searched for by their signatures";
  switch (note.kind) {
    case Kind::kDamagedMember:
      return "warning: " + name +
             " is damaged: its data fail their CRC-32 check; listed as damaged";
    case Kind::kOversizedMember:
      return "warning: " + name + " claims " + std::to_string(note.claimed_size) +
             " bytes, more than a movie can hold; skipped";
    case Kind::kElfUnreadable:
      return file +
             "its ELF headers are cut short or point past the end of the file, so no Linux "
             "projector header was read" +
             fallback;
    case Kind::kNoAppendedHeader:
      return file + "the bytes after its ELF program, at offset " + std::to_string(note.offset) +
             ", do not start with a Linux projector header" + fallback;
    case Kind::kAppendedLengthPastEnd:
      return file + header + " names a movie of " + std::to_string(note.claimed_size) +
             " bytes, more than the file holds after it" + fallback;
    case Kind::kAppendedNotAMovie:
      return file + header + " names " + std::to_string(note.claimed_size) +
             " bytes that are not a movie" + fallback;
    case Kind::kMemberUnreadable:
      return file + "\"" + member + "\" could not be read; skipped";
    case Kind::kMemberNotAMovie:
      return file + "\"" + member + "\" is not a movie; skipped";
    case Kind::kUnsafeMemberName:
      return file + "the zip member name \"" + member +
             "\" is absolute or leads out of the archive; skipped";
  }
  // Reached only by a kind that has no case above.
  return "warning: the import went on from a problem it cannot name";
}

void ScanInput(ScannedInput& input, const ImportOptions& options) {
  // Set before the import, so that there is a name even if memory runs out before TakeResult
  // replaces it.
  input.base_name = InputBaseName(input.path);
  try {
    ImportResult result = ImportProjector(input.path, options);
    TakeResult(input, result);
  } catch (const std::bad_alloc&) {
    // Memory can also run out inside TakeResult, after the movies were moved in. They are dropped
    // here, while warnings already gathered stay.
    input.movies.clear();
    input.error = "out of memory";
  }
}

}  // namespace pellucid::cli
