// Test helper: one HTTP exchange with the player server over a real
// loopback connection, as a browser has it.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/loopback_socket.h"

namespace pellucid::player_server {

// Only a server that has stopped answering takes this long.
inline constexpr std::chrono::milliseconds kFaultTimeout{30000};

struct Reply {
  bool connected = false;
  int status = 0;
  std::string head;
  std::string body;

  // The value of header `name` (as the server spells it), or "".
  std::string Header(const std::string& name) const {
    const std::string key = "\r\n" + name + ": ";
    const size_t at = head.find(key);
    if (at == std::string::npos) return "";
    const size_t start = at + key.size();
    return head.substr(start, head.find("\r\n", start) - start);
  }
};

// Sends `request` on a connection of its own and reads the answer to its end.
inline Reply Exchange(uint16_t port, const std::string& request) {
  Reply reply;
  StreamSocket connection = ConnectToLoopback(port);
  if (!connection.IsOpen()) return reply;
  reply.connected = true;
  connection.SetTimeout(kFaultTimeout);
  connection.SendAll({reinterpret_cast<const uint8_t*>(request.data()), request.size()});
  std::string received;
  uint8_t chunk[4096];
  for (ptrdiff_t got; (got = connection.Receive(chunk)) > 0;)
    received.append(reinterpret_cast<const char*>(chunk), size_t(got));
  const size_t end = received.find("\r\n\r\n");
  if (end == std::string::npos) return reply;
  reply.head = received.substr(0, end + 2);
  reply.body = received.substr(end + 4);
  if (reply.head.starts_with("HTTP/1.1 ")) reply.status = std::stoi(reply.head.substr(9, 3));
  return reply;
}

// GET of `url`, an address the server gave ("http://127.0.0.1:<port>/..."),
// with the Host a browser sends; not connected for any other address.
inline Reply Fetch(std::string_view url) {
  constexpr std::string_view kOrigin = "http://127.0.0.1:";
  if (!url.starts_with(kOrigin)) return {};
  const size_t path = url.find('/', kOrigin.size());
  if (path == std::string_view::npos) return {};
  const std::string port(url.substr(kOrigin.size(), path - kOrigin.size()));
  return Exchange(uint16_t(std::stoi(port)), "GET " + std::string(url.substr(path)) +
                                                 " HTTP/1.1\r\nHost: 127.0.0.1:" + port +
                                                 "\r\n\r\n");
}

}  // namespace pellucid::player_server
