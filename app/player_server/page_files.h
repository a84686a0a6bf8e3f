// The page's files as the build embeds them (embed_page_files.cmake).
#pragma once

#include <span>
#include <string_view>

namespace pellucid::player_server {

struct PageFileEntry {
  std::string_view name;
  std::string_view text;
};

std::span<const PageFileEntry> EmbeddedPageFiles();

}  // namespace pellucid::player_server
