/*
 * Decides from the parsed request alone whether it is refused or which resource it names.
 * RouteRequest checks host, token and method in that order and then matches what follows the token
 * against the page files, the movie and the player folder. The result carries a bare name, which
 * the caller turns into bytes.
 */
#include "app/player_server/player_routes.h"

#include <algorithm>
#include <optional>

#include "app/player_server/player_page.h"

namespace pellucid::player_server {
namespace {

std::string Lowered(std::string_view text) {
  std::string lowered(text);
  for (char& c : lowered) {
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
  }
  return lowered;
}

bool IsOwnHost(std::string_view host, uint16_t port) {
  const std::string suffix = ":" + std::to_string(port);
  const std::string lowered = Lowered(host);
  // The port is part of the match: for port 8080 "LOCALHOST:8080" passes, while "localhost" alone
  // does not.
  return lowered == "127.0.0.1" + suffix || lowered == "localhost" + suffix;
}

// Compares every byte whatever the first difference, so the time taken
// tells nothing about how much of a guess was right.
bool SameSecret(std::string_view given, std::string_view secret) {
  if (given.size() != secret.size()) return false;
  unsigned char difference = 0;
  for (size_t i = 0; i < secret.size(); ++i) difference |= given[i] ^ secret[i];
  return difference == 0;
}

// The path below "/<token>/", or nothing when it does not begin so.
std::optional<std::string_view> BelowToken(std::string_view path, std::string_view token) {
  // The 2 counts the slashes around the token, which keeps the indexing below in range. With token
  // "abc", "/abc/movie.swf" has its second slash at index 4 and yields "movie.swf"; "/abc" is too
  // short.
  if (token.empty() || path.size() < token.size() + 2 || path[0] != '/') return std::nullopt;
  if (!SameSecret(path.substr(1, token.size()), token) || path[token.size() + 1] != '/')
    return std::nullopt;
  return path.substr(token.size() + 2);
}

Route Found(Resource resource, std::string_view name) {
  return Route{200, resource, std::string(name)};
}

Route Refused(int status) {
  return Route{status, Resource::kRefused, {}};
}

}  // namespace

bool IsPlainFileName(std::string_view name) {
  if (name.empty() || name.size() > 255 || name.front() == '.') return false;
  return std::all_of(name.begin(), name.end(), [](char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
           c == '.' || c == '_' || c == '-';
  });
}

Route RouteRequest(const HttpRequest& request, std::string_view token, uint16_t port) {
  if (!IsOwnHost(request.host, port)) return Refused(403);
  const std::optional<std::string_view> below = BelowToken(request.path, token);
  if (!below) return Refused(404);
  // Tested after the token, so a caller without it gets 404 for any method and does not learn that
  // the path exists.
  if (request.method != "GET" && request.method != "HEAD") return Refused(405);

  const std::string_view name = below->empty() ? kPageName : *below;
  if (PageFile(name)) return Found(Resource::kPageFile, name);
  if (name == kMovieName) return Found(Resource::kMovie, name);
  if (name.starts_with(kPlayerFolderPrefix)) {
    const std::string_view player_file = name.substr(std::string_view(kPlayerFolderPrefix).size());
    // The prefix is dropped: "ruffle/ruffle.js" becomes "ruffle.js". A further slash, as in
    // "ruffle/a/b.js", fails IsPlainFileName and falls through to 404.
    if (IsPlainFileName(player_file)) return Found(Resource::kPlayerFile, player_file);
  }
  return Refused(404);
}

}  // namespace pellucid::player_server
