// Reads what the server sends from disk: the movie and the player's files.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string_view>

#include "platform/whole_file.h"

namespace pellucid::player_server {

// The largest movie or player file sent; a bigger one is refused.
inline constexpr uint64_t kServedFileSizeLimit = uint64_t{256} << 20;

// The file `name` (a plain name, see IsPlainFileName) of `folder`, read
// when it is a regular file itself (no symbolic link, folder or device);
// `bytes` is null otherwise.
WholeFile ReadPlayerFile(const std::filesystem::path& folder, std::string_view name);

// The movie at `path`, read when it is a regular file.
WholeFile ReadMovie(const std::filesystem::path& path);

}  // namespace pellucid::player_server
