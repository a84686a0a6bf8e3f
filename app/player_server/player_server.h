// Serves one movie, the page that plays it and the player's files to the
// user's own browser, over HTTP on 127.0.0.1 at a port the system chooses,
// below a secret first path segment. For a desktop program without a web
// view of its own: it opens the address Start returns in the browser.
//
// What a request must have (see RouteRequest): Host 127.0.0.1:<port> or
// localhost:<port> (403 otherwise), the path /<token>/... (404 otherwise),
// GET or HEAD (405 otherwise), a head of at most kRequestHeadLimit bytes
// (431) that parses (400). One request per connection; the connections
// are taken on the server's own thread and served on threads of their own,
// a few at once (ConnectionWorkers).
#pragma once

#include <atomic>
#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>

#include "app/player_server/connection_workers.h"
#include "platform/loopback_socket.h"

namespace pellucid::player_server {

// How long a connection may keep the server waiting for its request or for
// taking the answer.
inline constexpr std::chrono::milliseconds kPeerTimeout{5000};

class PlayerServer {
 public:
  PlayerServer() = default;
  ~PlayerServer() { Stop(); }
  PlayerServer(const PlayerServer&) = delete;
  PlayerServer& operator=(const PlayerServer&) = delete;

  // Starts serving `movie` and the files of `player_folder` (the player's
  // scripts and WebAssembly, by plain name) and returns the page's address,
  // "http://127.0.0.1:<port>/<token>/"; nothing when no socket or no random
  // token could be had. A running server is stopped first.
  std::optional<std::string> Start(const std::filesystem::path& player_folder,
                                   const std::filesystem::path& movie);
  // Closes the socket and waits for the server's threads to end (a
  // connection being served ends within kPeerTimeout): no address of it
  // answers afterwards.
  void Stop();
  bool IsRunning() const { return thread_.joinable(); }

 private:
  void ServeUntilStopped();
  void Serve(StreamSocket& connection) const;

  std::filesystem::path player_folder_;
  std::filesystem::path movie_;
  std::string token_;
  uint16_t port_ = 0;
  LoopbackListener listener_;
  std::atomic<bool> stopping_{false};
  ConnectionWorkers workers_{[this](StreamSocket& connection) { Serve(connection); }};
  std::thread thread_;  // takes the connections
};

}  // namespace pellucid::player_server
