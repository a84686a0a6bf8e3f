/*
 * Backs the FileSystem interface with std::filesystem queries and the core copy and folder
 * helpers, through one shared stateless object, and finds a path's closest existing ancestor.
 */
#include "app/workflow/quillet_view.h"

#include "core/output_folder.h"

namespace pellucid {
namespace {

class PosixFileSystem final : public FileSystem {
 public:
  bool FileExists(const std::filesystem::path& path) override {
    // The error_code overload keeps a failed query from throwing; it then reads as false.
    std::error_code ignored;
    return std::filesystem::exists(path, ignored);
  }
  bool IsDirectory(const std::filesystem::path& path) override {
    std::error_code ignored;
    return std::filesystem::is_directory(path, ignored);
  }
  CopyOutcome CopyFileNoOverwrite(const std::filesystem::path& source,
                                  const std::filesystem::path& target) override {
    return CopyFileExclusive(source, target);
  }
  std::error_code CreateFolder(const std::filesystem::path& folder) override {
    return CreateOutputFolder(folder);
  }
};

}  // namespace

FileSystem& RealFileSystem() {
  static PosixFileSystem files;
  return files;
}

std::filesystem::path NearestExistingFolder(std::filesystem::path path) {
  std::error_code ignored;
  while (!path.empty() && !std::filesystem::is_directory(path, ignored)) {
    // A root is its own parent, so a missing drive would loop for ever without this; a relative
    // path runs out to empty instead.
    if (path == path.parent_path()) return {};
    path = path.parent_path();
  }
  return path;
}

}  // namespace pellucid
