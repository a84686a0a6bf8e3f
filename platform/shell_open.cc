#include "platform/shell_open.h"

namespace pellucid {

bool IsWebAddress(std::string_view url) {
  std::string_view rest;
  for (std::string_view scheme : {"http://", "https://"}) {
    if (url.starts_with(scheme)) rest = url.substr(scheme.size());
  }
  // The host comes first; "http:///x" would leave the browser to guess.
  if (rest.empty() || rest.front() == '/') return false;
  for (const char c : rest) {
    if (c <= ' ' || c >= 0x7f) return false;  // controls, space, non-ASCII
    // Characters that must be percent-encoded in a URL, and those a
    // command line or the shell might give a meaning of their own.
    if (std::string_view("\"'<>\\^`{|}").find(c) != std::string_view::npos) return false;
  }
  return true;
}

}  // namespace pellucid
