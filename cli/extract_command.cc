#include "cli/extract_command.h"

#include <iostream>
#include <system_error>

#include "cli/exit_status.h"
#include "cli/input_scan.h"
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
                  ExitStatus& status) {
  if (!options.only) {
    for (size_t i = 0; i < input.movies.size(); ++i) chosen.push_back(i);
    return true;
  }
  for (const size_t index : *options.only) {
    if (index >= input.movies.size()) {
      status.Error(input.path.string() + ": no movie number " + std::to_string(index) + " (" +
                   std::to_string(input.movies.size()) + " found)");
      return false;
    }
    chosen.push_back(index);
  }
  return true;
}

// The same check the desktop program makes, without asking: the folder
// and every missing folder above it are created.
bool MakeFolder(const std::filesystem::path& folder, ExitStatus& status) {
  std::error_code ignored;
  const auto absolute = std::filesystem::absolute(folder, ignored).lexically_normal();
  if (EnsureOutputFolder(absolute, /*ask=*/false)) return true;
  status.Error(folder.string() + ": cannot create folder: " + Utf16ToUtf8(GetLastErrorText()));
  return false;
}

void WriteMovies(const ScannedInput& input, const std::vector<size_t>& chosen,
                 const std::filesystem::path& folder, ExitStatus& status) {
  for (const size_t index : chosen) {
    const auto target = folder / MovieLabel(input.base_name, index);
    try {
      if (CopyFileExclusive(input.movies[index].temp_path, target) == CopyOutcome::kCopied) {
        std::cout << "wrote " << target.string() << "\n";
      } else {
        std::cerr << "pellucid-cli: " << target.string() << " exists; not overwritten\n";
      }
    } catch (const FileError& error) {
      status.Error(error.what());
    }
  }
}

}  // namespace

int RunExtract(const Options& options) {
  ExitStatus status;
  for (const auto& path : options.inputs) {
    ScannedInput input(path);
    ScanInput(input);
    status.Note(input);
    if (!input.error.empty()) continue;
    if (input.movies.empty()) {
      std::cerr << "pellucid-cli: " << path.string() << ": no movie found\n";
      continue;
    }
    std::vector<size_t> chosen;
    if (!SelectMovies(options, input, chosen, status)) continue;
    const auto folder = options.out_dir.value_or(PathWithoutExtension(path));
    if (!MakeFolder(folder, status)) continue;
    WriteMovies(input, chosen, folder, status);
  }
  return status.Code();
}

}  // namespace pellucid::cli
