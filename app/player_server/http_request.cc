/*
 * Parses a complete request head in one pass over its lines, copying out the method, path and Host
 * value. ParseRequestHead checks the size and the closing blank line, then hands the first line to
 * ParseRequestLine and the others to ParseHeaderLine. The first line that fails ends the parse
 * without a result, so callers never see a half-filled HttpRequest.
 */
#include "app/player_server/http_request.h"

#include <algorithm>

namespace pellucid::player_server {
namespace {

constexpr std::string_view kLineEnd = "\r\n";

bool IsTokenCharacter(char c) {
  if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) return true;
  return std::string_view("!#$%&'*+-.^_`|~").find(c) != std::string_view::npos;
}

bool IsToken(std::string_view text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), IsTokenCharacter);
}

bool IsVisibleAscii(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return c > 0x20 && c < 0x7f; });
}

// Header values may hold spaces and tabs between visible characters.
bool IsHeaderValue(std::string_view text) {
  // Other control characters fail, among them a lone CR or LF, which the split at "\r\n" leaves
  // inside a line.
  return std::all_of(text.begin(), text.end(),
                     [](char c) { return c == '\t' || (c >= 0x20 && c < 0x7f); });
}

std::string_view TrimBlanks(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

bool SameIgnoringCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
           return lower(x) == lower(y);
         });
}

// "METHOD /target HTTP/1.x", single spaces, origin-form target only.
bool ParseRequestLine(std::string_view line, HttpRequest& request) {
  const size_t first = line.find(' ');
  if (first == std::string_view::npos) return false;
  const size_t second = line.find(' ', first + 1);
  if (second == std::string_view::npos) return false;
  const std::string_view method = line.substr(0, first);
  const std::string_view target = line.substr(first + 1, second - first - 1);
  // The version takes all that is left, so a third space or trailing blank makes the comparison
  // below fail.
  const std::string_view version = line.substr(second + 1);
  if (method.size() > kMethodLengthLimit || !IsToken(method)) return false;
  if (target.empty() || target.front() != '/' || !IsVisibleAscii(target)) return false;
  if (version != "HTTP/1.1" && version != "HTTP/1.0") return false;
  request.method = std::string(method);
  // "/a/b?x=1" is stored as "/a/b"; without a '?' find gives npos and substr keeps the whole
  // target.
  request.path = std::string(target.substr(0, target.find('?')));
  return true;
}

bool ParseHeaderLine(std::string_view line, HttpRequest& request, bool& host_seen) {
  const size_t colon = line.find(':');
  // A folded line starts with a space or tab, which is no token character, so it fails here, as
  // does a blank before the colon.
  if (colon == std::string_view::npos || !IsToken(line.substr(0, colon))) return false;
  const std::string_view value = line.substr(colon + 1);
  if (!IsHeaderValue(value)) return false;
  if (SameIgnoringCase(line.substr(0, colon), "Host")) {
    if (host_seen) return false;
    host_seen = true;
    request.host = std::string(TrimBlanks(value));
  }
  return true;
}

}  // namespace

std::optional<HttpRequest> ParseRequestHead(std::string_view head) {
  if (head.size() > kRequestHeadLimit) return std::nullopt;
  const size_t end = head.find("\r\n\r\n");
  // The first blank line must also be the last four bytes, so a head with a body behind it is
  // refused.
  if (end == std::string_view::npos || end + 4 != head.size()) return std::nullopt;
  // Keeps the last line's own "\r\n", so every line in rest has an end and the find in the loop
  // cannot miss. "GET / HTTP/1.1\r\n\r\n" leaves "GET / HTTP/1.1\r\n", one line.
  std::string_view rest = head.substr(0, end + kLineEnd.size());

  HttpRequest request;
  bool host_seen = false;
  size_t header_count = 0;
  for (bool first_line = true; !rest.empty(); first_line = false) {
    const size_t line_end = rest.find(kLineEnd);
    const std::string_view line = rest.substr(0, line_end);
    rest.remove_prefix(line_end + kLineEnd.size());
    if (first_line) {
      if (!ParseRequestLine(line, request)) return std::nullopt;
    } else if (++header_count > kHeaderCountLimit ||
               !ParseHeaderLine(line, request, host_seen)) {
      return std::nullopt;
    }
  }
  return request;
}

}  // namespace pellucid::player_server
