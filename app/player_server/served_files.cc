/*
 * Reads whole files from disk under one size limit. A player file must first pass a check of its
 * name and type, while the movie's path goes straight to the read.
 */
#include "app/player_server/served_files.h"

#include "app/player_server/player_routes.h"
#include "platform/file_status.h"

namespace pellucid::player_server {
namespace {

WholeFile ReadLimited(const std::filesystem::path& path) {
  WholeFileOptions options;
  options.size_limit = kServedFileSizeLimit;
  return ReadWholeFile(path, options);
}

}  // namespace

WholeFile ReadPlayerFile(const std::filesystem::path& folder, std::string_view name) {
  // Checked before joining: an absolute name would replace the folder in the `/` below.
  if (!IsPlainFileName(name)) return WholeFile();
  const std::filesystem::path path = folder / std::filesystem::path(std::string(name));
  if (StatusOf(path, /*follow_links=*/false).type != FileType::kRegular) return WholeFile();
  return ReadLimited(path);
}

WholeFile ReadMovie(const std::filesystem::path& path) {
  return ReadLimited(path);
}

}  // namespace pellucid::player_server
