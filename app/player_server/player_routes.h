// What one request is answered with: the checks of the Host header, of the
// secret first path segment and of the method, and the few addresses that
// name something. No file is touched here.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "app/player_server/http_request.h"

namespace pellucid::player_server {

// Below /<token>/:
//   (nothing)             the page
//   <page file>           the page's scripts (see PageFile)
//   movie.swf             the movie
//   ruffle/<plain name>   a file of the player's folder
inline constexpr char kMovieName[] = "movie.swf";
inline constexpr char kPlayerFolderPrefix[] = "ruffle/";

enum class Resource { kRefused, kPageFile, kPlayerFile, kMovie };

struct Route {
  int status = 404;                      // 200 for a resource, else the refusal's status
  Resource resource = Resource::kRefused;
  std::string name;                      // the page file or player file named
};

// A name of one file in one folder: letters, digits, '.', '_' and '-' only,
// at most 255 of them, not starting with a dot (no hidden file, no "..").
bool IsPlainFileName(std::string_view name);

// The Host must be 127.0.0.1:<port> or localhost:<port> (403 otherwise:
// a page of another site reached through a name that now points here gets
// nothing); the path must begin with /<token>/ (404 otherwise, whatever
// the method); the method must be GET or HEAD (405).
Route RouteRequest(const HttpRequest& request, std::string_view token, uint16_t port);

}  // namespace pellucid::player_server
