// Serves each connection on a thread of its own, a few at once: a browser
// opens spare connections ahead of need and may leave one silent while it
// asks on another, which must not wait for the silent one's timeout.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <list>
#include <mutex>
#include <thread>

#include "platform/loopback_socket.h"

namespace pellucid::player_server {

inline constexpr size_t kConnectionLimit = 8;

class ConnectionWorkers {
 public:
  explicit ConnectionWorkers(std::function<void(StreamSocket&)> serve)
      : serve_(std::move(serve)) {}
  ~ConnectionWorkers() { JoinAll(); }
  ConnectionWorkers(const ConnectionWorkers&) = delete;
  ConnectionWorkers& operator=(const ConnectionWorkers&) = delete;

  // Serves `connection` on a new thread, once fewer than kConnectionLimit
  // are being served. Called from one thread only.
  void Run(StreamSocket connection);
  // Waits for every connection being served to end.
  void JoinAll();

 private:
  struct Worker {
    std::thread thread;
    bool done = false;  // under mutex_
  };
  // Joins the workers that have ended; with mutex_ held by `lock`.
  void JoinEnded(std::unique_lock<std::mutex>& lock);

  std::function<void(StreamSocket&)> serve_;
  std::list<Worker> workers_;  // a list: a worker's flag stays where it is
  std::mutex mutex_;
  std::condition_variable ended_;
};

}  // namespace pellucid::player_server
