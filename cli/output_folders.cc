#include "cli/output_folders.h"

#include <set>
#include <string>

#include "core/movie_labels.h"

namespace pellucid::cli {
namespace {

// The input's path as given, as a relative folder path: its folders, then
// its name without the extension.
std::filesystem::path InputSubfolder(const std::filesystem::path& input) {
  const std::filesystem::path normal = input.lexically_normal();
  std::filesystem::path folder;
  for (const auto& part : normal.parent_path().relative_path()) {
    if (part == "." || part == ".." || part.empty()) continue;
    folder /= WithoutControlCharacters(part.string());
  }
  return folder / ProposedOutputFolder(normal).filename();
}

// `folder`, or `folder (n)` for the first n from 2 on that is not taken yet.
std::filesystem::path Unclaimed(const std::filesystem::path& folder,
                                std::set<std::filesystem::path>& taken) {
  std::filesystem::path candidate = folder;
  for (int n = 2; !taken.insert(candidate).second; ++n) {
    candidate = folder;
    candidate += " (" + std::to_string(n) + ")";
  }
  return candidate;
}

}  // namespace

std::vector<std::filesystem::path> OutputFolders(const Options& options, const InputSet& inputs) {
  std::vector<std::filesystem::path> folders;
  const bool several = options.recursive || options.inputs.size() > 1;
  std::set<std::filesystem::path> taken;
  for (const InputFile& file : inputs.files) {
    if (!several) {
      folders.push_back(options.out_dir.value_or(ProposedOutputFolder(file.path)));
    } else if (!options.out_dir) {
      // "game.exe" and "game.dat" side by side would share "game".
      folders.push_back(Unclaimed(ProposedOutputFolder(file.path).lexically_normal(), taken));
    } else {
      folders.push_back(Unclaimed(*options.out_dir / InputSubfolder(file.path), taken));
    }
  }
  return folders;
}

}  // namespace pellucid::cli
