// The page the browser is sent to and its scripts, built into the program:
// the page of this folder's page/ and the preview page's clipboard guard
// and player script (app/preview/page/), which it shares.
#pragma once

#include <optional>
#include <string_view>

namespace pellucid::player_server {

// The page's own name, what "/<token>/" serves.
inline constexpr char kPageName[] = "index.html";

// The text of the page file `name` (index.html, clipboard_guard.js,
// player.js, start.js); nothing for any other name.
std::optional<std::string_view> PageFile(std::string_view name);

}  // namespace pellucid::player_server
