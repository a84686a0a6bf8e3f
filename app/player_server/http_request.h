// The head of one HTTP/1.x request from the browser, parsed with every
// length checked. Anything that is not plainly a well-formed request is
// refused as a whole rather than guessed at.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace pellucid::player_server {

// The most a request head (request line and headers, with the blank line
// that ends them) may hold; a longer one is refused unread.
inline constexpr size_t kRequestHeadLimit = 8192;
inline constexpr size_t kHeaderCountLimit = 64;
inline constexpr size_t kMethodLengthLimit = 16;

struct HttpRequest {
  std::string method;  // as sent: "GET", "HEAD", ...
  std::string path;    // the target without its query, always starting with '/'
  std::string host;    // the Host header's value, empty when there was none
};

// Parses `head`, which ends with the blank line ("\r\n\r\n"). Nothing when
// it is malformed: a request line that is not "METHOD /target HTTP/1.x",
// a byte outside printable ASCII in the target, a header line without a
// name and colon, a folded header line, two Host headers, more than
// kHeaderCountLimit headers or a head over kRequestHeadLimit.
std::optional<HttpRequest> ParseRequestHead(std::string_view head);

}  // namespace pellucid::player_server
