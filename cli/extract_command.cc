#include "cli/extract_command.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <mutex>
#include <sstream>
#include <system_error>

#include "cli/batch_run.h"
#include "cli/interrupt_cleanup.h"
#include "cli/json.h"
#include "cli/output_folders.h"
#include "cli/sha256.h"
#include "cli/terminal_text.h"
#include "core/movie_labels.h"
#include "core/output_folder.h"
#include "platform/file_copy.h"
#include "platform/file_error.h"
#include "platform/last_error.h"
#include "platform/utf.h"

namespace pellucid::cli {
namespace {

// The movie numbers to write, in index order: all, or those of --only
// (which must exist).
bool SelectMovies(const Options& options, const ScannedInput& input, std::vector<size_t>& chosen,
                  InputReport& report) {
  if (!options.only) {
    for (size_t i = 0; i < input.movies.size(); ++i) chosen.push_back(i);
    return true;
  }
  for (const size_t index : *options.only) {
    if (index >= input.movies.size()) {
      report.messages.push_back(TerminalText(PathToUtf8(input.path)) + ": no movie number " +
                                std::to_string(index) + " (" + std::to_string(input.movies.size()) +
                                " found)");
      report.failed = true;
      return false;
    }
    chosen.push_back(index);
  }
  std::sort(chosen.begin(), chosen.end());
  chosen.erase(std::unique(chosen.begin(), chosen.end()), chosen.end());
  return true;
}

// Why the folder check refuses a path, when it is for a control character
// (a newline in a file name, say); empty otherwise.
std::string ControlCharacterIn(const std::filesystem::path& path) {
  for (const char c : PathToUtf8(path)) {
    const auto code = static_cast<unsigned char>(c);
    if (code < 0x20 || code == 0x7F) {
      char hex[8];
      std::snprintf(hex, sizeof hex, "U+%04X", code);
      return std::string("its path holds a control character (") + hex +
             "), which output folders may not have; choose one with -o";
    }
  }
  return {};
}

// The same check the desktop program makes, without asking: the folder
// and every missing folder above it are created. One input at a time, since
// inputs may share their output folder.
bool MakeFolder(const std::filesystem::path& folder, InputReport& report) {
  static std::mutex lock;
  std::lock_guard guard(lock);
  std::error_code ignored;
  const auto absolute = std::filesystem::absolute(folder, ignored).lexically_normal();
  const std::error_code error = CreateOutputFolder(absolute);
  if (!error) return true;
  std::string reason = IsValidFolderPath(absolute) ? "" : ControlCharacterIn(absolute);
  if (reason.empty()) reason = Utf16ToUtf8(ErrorNumberText(error.value()));
  report.messages.push_back(TerminalText(PathToUtf8(folder)) + ": cannot create folder: " + reason);
  report.failed = true;
  return false;
}

// One JSON line of the manifest for a movie written to `target`.
std::string ManifestLine(const ScannedInput& input, size_t index,
                         const std::filesystem::path& target) {
  std::error_code ignored;
  std::ostringstream line;
  line << "{\"input\": " << JsonPath(input.path)
       << ", \"label\": " << JsonString(MovieLabel(input.base_name, index))
       << ", \"output\": " << JsonPath(target)
       << ", \"size\": " << std::filesystem::file_size(target, ignored)
       << ", \"sha256\": " << JsonString(FileSha256(target)) << "}\n";
  return line.str();
}

// Whether the two files hold the same bytes.
bool SameContent(const std::filesystem::path& a, const std::filesystem::path& b) {
  std::error_code error;
  const auto size = std::filesystem::file_size(a, error);
  if (error || size != std::filesystem::file_size(b, error) || error) return false;
  std::ifstream in_a(a, std::ios::binary), in_b(b, std::ios::binary);
  char chunk_a[64 * 1024], chunk_b[64 * 1024];
  while (in_a && in_b) {
    in_a.read(chunk_a, sizeof chunk_a);
    in_b.read(chunk_b, sizeof chunk_b);
    if (in_a.gcount() != in_b.gcount() || !std::equal(chunk_a, chunk_a + in_a.gcount(), chunk_b)) {
      return false;
    }
  }
  return in_a.eof() && in_b.eof();
}

// Writes one movie; a file of its name that holds the same bytes is taken
// as the movie already written, any other is left alone and reported.
void WriteMovie(const Options& options, const ScannedInput& input, size_t index,
                const std::filesystem::path& target, InputReport& report) {
  try {
    const embed_headinf& movie = input.movies[index];
    const auto& source = options.exact ? ExactCopyPath(movie) : movie.temp_path;
    if (CopyFileExclusive(source, target) == CopyOutcome::kCopied) {
      report.out += "wrote " + TerminalText(PathToUtf8(target)) + "\n";
      ++report.written;
    } else if (SameContent(source, target)) {
      report.out += "already there " + TerminalText(PathToUtf8(target)) + "\n";
      ++report.already_there;
    } else {
      report.messages.push_back("warning: " + TerminalText(PathToUtf8(target)) +
                                " exists with other content; not overwritten");
      ++report.not_written;
      report.failed = true;
      return;
    }
    if (options.manifest) report.manifest += ManifestLine(input, index, target);
  } catch (const FileError& error) {
    report.messages.push_back(TerminalText(error.what()));
    ++report.not_written;
    report.failed = true;
  }
}

// Extracts one scanned input into `folder`.
void Extract(const Options& options, const InputFile& file, const std::filesystem::path& folder,
             ScannedInput& input, InputReport& report) {
  report.movies = input.movies.size();
  if (!input.error.empty()) return;
  if (input.movies.empty()) {
    // Files met in a walk that hold no movie are counted, not reported.
    if (!file.found_in_folder)
      report.messages.push_back(TerminalText(PathToUtf8(input.path)) + ": no movie found");
    return;
  }
  std::vector<size_t> chosen;
  if (!SelectMovies(options, input, chosen, report)) return;
  if (!MakeFolder(folder, report)) {
    report.not_written += chosen.size();
    return;
  }
  for (const size_t index : chosen)
    WriteMovie(options, input, index, folder / PathFromUtf8(MovieLabel(input.base_name, index)),
               report);
}

// The last line of a batch: what became of the movies.
void PrintWriteCount(size_t written, size_t already_there, size_t not_written) {
  const size_t movies = written + already_there + not_written;
  std::cerr << "pellucid-cli: " << movies << (movies == 1 ? " movie: " : " movies: ") << written
            << " written, " << already_there << " already there, " << not_written
            << " not written\n";
}

}  // namespace

int RunExtract(const Options& options) {
  std::ofstream manifest_file;
  if (options.manifest) {
    manifest_file.open(*options.manifest, std::ios::binary | std::ios::trunc);
    if (!manifest_file) {
      std::cerr << "pellucid-cli: " << TerminalText(PathToUtf8(*options.manifest))
                << ": cannot write the manifest: " << std::strerror(errno) << "\n";
      return 2;
    }
  }
  const InputSet inputs = ExpandOptionInputs(options);
  // Over the whole batch, whatever the share: an input's folder, " (2)"
  // included, is then the same in a share as in a run of all inputs, and
  // shares run side by side never write into each other's folders.
  const std::vector<std::filesystem::path> folders = OutputFolders(options, inputs);
  size_t written = 0, already_there = 0, not_written = 0;
  const int status = RunInputs(
      options, inputs,
      [&](size_t index, const InputFile& file, ScannedInput& input, InputReport& report) {
        Extract(options, file, folders[index], input, report);
      },
      [&](size_t, const InputReport& report) {
        // The manifest first: a closed output ends the process at once.
        if (manifest_file.is_open()) {
          manifest_file << report.manifest;
          manifest_file.flush();
        }
        std::cout << report.out;
        FlushStandardOutput();
        written += report.written;
        already_there += report.already_there;
        not_written += report.not_written;
      });
  if (options.manifest && !manifest_file) {
    std::cerr << "pellucid-cli: " << TerminalText(PathToUtf8(*options.manifest)) << ": cannot write the manifest\n";
    return 2;
  }
  const bool several = inputs.files.size() > 1 || options.recursive;
  if (!options.quiet && (several || already_there + not_written > 0)) {
    PrintWriteCount(written, already_there, not_written);
  }
  return status;
}

}  // namespace pellucid::cli
