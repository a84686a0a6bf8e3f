// The head of every answer the player server gives: status, type, length
// and the rules the browser is to apply to the page and what it loads.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace pellucid::player_server {

// The page's content security policy: its scripts, the player's code and
// WebAssembly, and reads, only from this server (its origin, "self"); the
// player's workers and media only from what the page made itself (blob:,
// data:); no plug-in object, form, frame, or change of base address; and
// the page itself in no other page's frame.
inline constexpr char kContentSecurityPolicy[] =
    "default-src 'self'; script-src 'self' 'wasm-unsafe-eval'; "
    "style-src 'self' 'unsafe-inline'; img-src 'self' data: blob:; media-src 'self' blob:; "
    "font-src 'self' data:; connect-src 'self'; worker-src blob:; object-src 'none'; "
    "base-uri 'none'; form-action 'none'; frame-src 'none'; frame-ancestors 'none'";

// The reason phrase of the statuses the server gives.
std::string_view StatusText(int status);

// "HTTP/1.1 <status> ..." up to and including the blank line, with
// Content-Type `type`, Content-Length `length`, no caching, no sniffing,
// the content security policy and Connection: close (one request per
// connection). A 405 also says which methods are allowed.
std::string ResponseHead(int status, std::string_view type, uint64_t length);

// The content type a served file's name calls for.
std::string_view ContentTypeOf(std::string_view name);

}  // namespace pellucid::player_server
