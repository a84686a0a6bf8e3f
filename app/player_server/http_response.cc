/*
 * Builds the response head as one string, from the status line to the blank line, and holds the
 * two lookups that feed it: reason phrase by status and content type by file ending. The security
 * headers go on every status, refusals included.
 */
#include "app/player_server/http_response.h"

namespace pellucid::player_server {
namespace {

bool EndsWith(std::string_view text, std::string_view end) {
  // The size test comes first because the subtraction would wrap for a text shorter than the
  // ending.
  return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

}  // namespace

std::string_view StatusText(int status) {
  switch (status) {
    case 200: return "OK";
    case 400: return "Bad Request";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 405: return "Method Not Allowed";
    case 431: return "Request Header Fields Too Large";
    case 500: return "Internal Server Error";
    default: return "Error";
  }
}

std::string ResponseHead(int status, std::string_view type, uint64_t length) {
  std::string head = "HTTP/1.1 " + std::to_string(status) + " ";
  head += StatusText(status);
  head += "\r\nContent-Type: ";
  head += type;
  head += "\r\nContent-Length: " + std::to_string(length);
  head += "\r\nCache-Control: no-store";
  head += "\r\nX-Content-Type-Options: nosniff";
  head += "\r\nContent-Security-Policy: ";
  head += kContentSecurityPolicy;
  // Nothing of the address (and so its secret segment) goes to other sites,
  // and no other site may load or frame these files.
  head += "\r\nReferrer-Policy: no-referrer";
  head += "\r\nCross-Origin-Resource-Policy: same-origin";
  head += "\r\nCross-Origin-Opener-Policy: same-origin";
  head += "\r\nX-Frame-Options: DENY";
  // HTTP requires a 405 to list the methods that are allowed; these match the ones RouteRequest
  // accepts.
  if (status == 405) head += "\r\nAllow: GET, HEAD";
  head += "\r\nConnection: close\r\n\r\n";
  return head;
}

std::string_view ContentTypeOf(std::string_view name) {
  if (EndsWith(name, ".html")) return "text/html; charset=utf-8";
  if (EndsWith(name, ".js")) return "text/javascript";
  if (EndsWith(name, ".wasm")) return "application/wasm";
  if (EndsWith(name, ".swf")) return "application/x-shockwave-flash";
  // The comparisons are case-sensitive, so "A.JS" ends up here too, and with nosniff set the
  // browser is told not to guess a better type.
  return "application/octet-stream";
}

}  // namespace pellucid::player_server
