// Reads the head of one request from a connection, never more than
// kRequestHeadLimit bytes of it.
#pragma once

#include <string>

#include "platform/loopback_socket.h"

namespace pellucid::player_server {

struct RequestHead {
  enum class Outcome {
    kComplete,  // `text` holds the head, up to and including its blank line
    kTooLarge,  // no blank line within kRequestHeadLimit bytes
    kCut,       // the peer closed, failed or went quiet before the head ended
  };
  Outcome outcome = Outcome::kCut;
  std::string text;
};

RequestHead ReadRequestHead(StreamSocket& connection);

// After the answer: reads and drops what the peer still sends (at most a
// bounded amount), so closing does not reset the connection before the
// peer has read the answer.
void DrainBeforeClosing(StreamSocket& connection);

}  // namespace pellucid::player_server
