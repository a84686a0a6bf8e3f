#include "cli/extract_command.h"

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
#include "cli/sha256.h"
#include "core/movie_labels.h"
#include "core/output_folder.h"
#include "platform/file_copy.h"
#include "platform/file_error.h"
#include "platform/last_error.h"
#include "platform/utf.h"

namespace pellucid::cli {
namespace {

// The movie numbers to write: all, or those of --only (which must exist).
bool SelectMovies(const Options& options, const ScannedInput& input, std::vector<size_t>& chosen,
                  InputReport& report) {
  if (!options.only) {
    for (size_t i = 0; i < input.movies.size(); ++i) chosen.push_back(i);
    return true;
  }
  for (const size_t index : *options.only) {
    if (index >= input.movies.size()) {
      report.messages.push_back(input.path.string() + ": no movie number " + std::to_string(index) +
                                " (" + std::to_string(input.movies.size()) + " found)");
      report.failed = true;
      return false;
    }
    chosen.push_back(index);
  }
  return true;
}

// Why the folder check refuses a path, when it is for a control character
// (a newline in a file name, say); empty otherwise.
std::string ControlCharacterIn(const std::filesystem::path& path) {
  for (const char c : path.string()) {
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
  if (EnsureOutputFolder(absolute)) return true;
  std::string reason = IsValidFolderPath(absolute) ? "" : ControlCharacterIn(absolute);
  if (reason.empty()) reason = Utf16ToUtf8(GetLastErrorText());
  report.messages.push_back(folder.string() + ": cannot create folder: " + reason);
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

void WriteMovies(const Options& options, const ScannedInput& input,
                 const std::vector<size_t>& chosen, const std::filesystem::path& folder,
                 InputReport& report) {
  for (const size_t index : chosen) {
    const auto target = folder / MovieLabel(input.base_name, index);
    try {
      const embed_headinf& movie = input.movies[index];
      const auto& source = options.exact ? ExactCopyPath(movie) : movie.temp_path;
      if (CopyFileExclusive(source, target) == CopyOutcome::kCopied) {
        report.out += "wrote " + target.string() + "\n";
        if (options.manifest) report.manifest += ManifestLine(input, index, target);
      } else {
        report.messages.push_back(target.string() + " exists; not overwritten");
      }
    } catch (const FileError& error) {
      report.messages.push_back(error.what());
      report.failed = true;
    }
  }
}

// Extracts one scanned input.
void Extract(const Options& options, const InputFile& file, ScannedInput& input,
             InputReport& report) {
  report.movies = input.movies.size();
  if (!input.error.empty()) return;
  if (input.movies.empty()) {
    // Files met in a walk that hold no movie are counted, not reported.
    if (!file.found_in_folder) report.messages.push_back(input.path.string() + ": no movie found");
    return;
  }
  std::vector<size_t> chosen;
  if (!SelectMovies(options, input, chosen, report)) return;
  const auto folder = options.out_dir.value_or(ProposedOutputFolder(input.path));
  if (!MakeFolder(folder, report)) return;
  WriteMovies(options, input, chosen, folder, report);
}

}  // namespace

int RunExtract(const Options& options) {
  std::ofstream manifest_file;
  if (options.manifest) {
    manifest_file.open(*options.manifest, std::ios::binary | std::ios::trunc);
    if (!manifest_file) {
      std::cerr << "pellucid-cli: " << options.manifest->string()
                << ": cannot write the manifest: " << std::strerror(errno) << "\n";
      return 2;
    }
  }
  const int status = RunInputs(
      options,
      [&](const InputFile& file, ScannedInput& input, InputReport& report) {
        Extract(options, file, input, report);
      },
      [&](size_t, const InputReport& report) {
        // The manifest first: a closed output ends the process at once.
        if (manifest_file.is_open()) {
          manifest_file << report.manifest;
          manifest_file.flush();
        }
        std::cout << report.out;
        FlushStandardOutput();
      });
  if (options.manifest && !manifest_file) {
    std::cerr << "pellucid-cli: " << options.manifest->string() << ": cannot write the manifest\n";
    return 2;
  }
  return status;
}

}  // namespace pellucid::cli
