// The answer to one request: its head and, unless the request was HEAD,
// its body (a page file, a file read from disk or a refusal's short text).
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "platform/loopback_socket.h"
#include "platform/whole_file.h"

namespace pellucid::player_server {

// What the server was started with.
struct ServedSite {
  std::string_view token;
  uint16_t port = 0;
  const std::filesystem::path& player_folder;
  const std::filesystem::path& movie;
};

struct Answer {
  std::string head;
  std::string_view text;  // the body when it is no file
  WholeFile file;         // the body when it is a file read from disk
  bool send_body = true;  // false for HEAD: the head tells the body's length only
};

// The answer to the request whose head is `request_head`.
Answer AnswerRequest(std::string_view request_head, const ServedSite& site);

// A refusal with status `status` and a one-line text body.
Answer RefusalAnswer(int status);

// Sends `answer`; a peer that stops reading ends it early.
void SendAnswer(StreamSocket& connection, const Answer& answer);

}  // namespace pellucid::player_server
