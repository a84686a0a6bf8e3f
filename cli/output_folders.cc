#include "cli/output_folders.h"

#include <set>
#include <string>

#include "core/movie_labels.h"
#include "platform/utf.h"

namespace pellucid::cli {
namespace {

// The input's name without its extension, as the name of a folder of its
// own. "..exe", "...exe" and ".exe" would give ".", ".." and nothing, which
// a path reads as the folder itself or the one above: their dots become
// "_", and nothing becomes "_".
std::filesystem::path OwnFolderName(const std::filesystem::path& input) {
  const std::string name = PathToUtf8(ProposedOutputFolder(input).filename());
  if (name == "." || name == "..") return std::string(name.size(), '_');
  return name.empty() ? "_" : PathFromUtf8(name);
}

// The folder beside the input named after it.
std::filesystem::path FolderBeside(const std::filesystem::path& input) {
  return input.parent_path() / OwnFolderName(input);
}

// The input's path as given, as a relative folder path: its folders, then
// its name without the extension.
std::filesystem::path InputSubfolder(const std::filesystem::path& input) {
  const std::filesystem::path normal = input.lexically_normal();
  std::filesystem::path folder;
  for (const auto& part : normal.parent_path().relative_path()) {
    if (part == "." || part == ".." || part.empty()) continue;
    folder /= PathFromUtf8(WithoutControlCharacters(PathToUtf8(part)));
  }
  return folder / OwnFolderName(normal);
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
      folders.push_back(options.out_dir.value_or(FolderBeside(file.path)));
    } else if (!options.out_dir) {
      // "game.exe" and "game.dat" side by side would share "game".
      folders.push_back(Unclaimed(FolderBeside(file.path).lexically_normal(), taken));
    } else {
      folders.push_back(Unclaimed(*options.out_dir / InputSubfolder(file.path), taken));
    }
  }
  return folders;
}

}  // namespace pellucid::cli
