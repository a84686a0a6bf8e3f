#include "app/player_server/request_reader.h"

#include <algorithm>
#include <array>
#include <cstdint>

#include "app/player_server/http_request.h"

namespace pellucid::player_server {
namespace {

constexpr std::string_view kHeadEnd = "\r\n\r\n";
constexpr size_t kDrainLimit = size_t{1} << 20;

}  // namespace

RequestHead ReadRequestHead(StreamSocket& connection) {
  RequestHead head;
  std::array<uint8_t, 1024> chunk;
  while (head.text.size() < kRequestHeadLimit) {
    // Never past the limit, so a head's size is known by its text alone.
    const size_t room = std::min(chunk.size(), kRequestHeadLimit - head.text.size());
    const ptrdiff_t got = connection.Receive(std::span(chunk.data(), room));
    if (got <= 0) return head;  // kCut
    // The blank line may straddle two chunks: search from just before.
    const size_t search_from = head.text.size() < 3 ? 0 : head.text.size() - 3;
    head.text.append(reinterpret_cast<const char*>(chunk.data()), size_t(got));
    if (const size_t end = head.text.find(kHeadEnd, search_from); end != std::string::npos) {
      head.text.resize(end + kHeadEnd.size());  // a body or a next request is not read
      head.outcome = RequestHead::Outcome::kComplete;
      return head;
    }
  }
  head.outcome = RequestHead::Outcome::kTooLarge;
  return head;
}

void DrainBeforeClosing(StreamSocket& connection) {
  connection.EndSending();
  std::array<uint8_t, 4096> chunk;
  for (size_t drained = 0; drained < kDrainLimit;) {
    const ptrdiff_t got = connection.Receive(chunk);
    if (got <= 0) return;
    drained += size_t(got);
  }
}

}  // namespace pellucid::player_server
