/*
 * Runs each connection on its own thread and keeps the count of busy ones below a limit. Run first
 * joins finished workers, then waits for a free place; a worker marks itself done and wakes Run.
 */
#include "app/player_server/connection_workers.h"

namespace pellucid::player_server {

void ConnectionWorkers::Run(StreamSocket connection) {
  std::unique_lock lock(mutex_);
  JoinEnded(lock);
  ended_.wait(lock, [this] {
    size_t busy = 0;
    for (const Worker& worker : workers_) busy += worker.done ? 0 : 1;
    return busy < kConnectionLimit;
  });
  Worker& worker = workers_.emplace_back();
  // The mutex is still held here, so the worker cannot report itself done before its thread handle
  // is stored.
  worker.thread = std::thread([this, &worker, socket = std::move(connection)]() mutable {
    serve_(socket);
    socket.Close();
    std::lock_guard ended(mutex_);
    worker.done = true;
    ended_.notify_all();
  });
}

void ConnectionWorkers::JoinEnded(std::unique_lock<std::mutex>& lock) {
  for (auto it = workers_.begin(); it != workers_.end();) {
    if (!it->done) {
      ++it;
      continue;
    }
    // It has only to return now; its lock is released before it does.
    std::thread ending = std::move(it->thread);
    it = workers_.erase(it);
    lock.unlock();
    ending.join();
    lock.lock();
  }
}

void ConnectionWorkers::JoinAll() {
  std::list<Worker> all;
  {
    std::lock_guard lock(mutex_);
    // Joining happens outside the lock, because each worker needs the mutex to finish; swapping
    // lists leaves its Worker in place.
    all.swap(workers_);
  }
  for (Worker& worker : all) worker.thread.join();
}

}  // namespace pellucid::player_server
