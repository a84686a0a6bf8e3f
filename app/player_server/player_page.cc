/*
 * Finds a page file by exact, case-sensitive name among the embedded ones; the names are compared
 * in turn.
 */
#include "app/player_server/player_page.h"

#include "app/player_server/page_files.h"

namespace pellucid::player_server {

std::optional<std::string_view> PageFile(std::string_view name) {
  for (const PageFileEntry& entry : EmbeddedPageFiles()) {
    if (entry.name == name) return entry.text;
  }
  return std::nullopt;
}

}  // namespace pellucid::player_server
