// TCP on the loopback address only (127.0.0.1): a listener at a port the
// system chooses, the connections it accepts and connections made to it.
// POSIX sockets on Linux, Winsock on Windows; nothing here reaches another
// machine.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <span>

namespace pellucid {

// One connected stream; closed when its owner goes away.
class StreamSocket {
 public:
  StreamSocket() = default;
  ~StreamSocket() { Close(); }
  StreamSocket(const StreamSocket&) = delete;
  StreamSocket& operator=(const StreamSocket&) = delete;
  StreamSocket(StreamSocket&& other) noexcept : handle_(other.handle_) { other.handle_ = kNone; }
  StreamSocket& operator=(StreamSocket&& other) noexcept;

  bool IsOpen() const { return handle_ != kNone; }
  // A Receive or SendAll that waits longer than `limit` fails, so a peer
  // that goes quiet cannot hold its reader forever.
  void SetTimeout(std::chrono::milliseconds limit);
  // The bytes received into `into` (at most its size), 0 at the end of the
  // stream, -1 on an error or when the timeout passed.
  ptrdiff_t Receive(std::span<uint8_t> into);
  // False when not every byte could be sent.
  bool SendAll(std::span<const uint8_t> bytes);
  // Tells the peer nothing more comes (it reads the end of the stream);
  // receiving goes on.
  void EndSending();
  void Close();

 private:
  friend class LoopbackListener;
  friend StreamSocket ConnectToLoopback(uint16_t port);
  // A POSIX descriptor or a Winsock SOCKET, which both fit.
  static constexpr intptr_t kNone = -1;
  explicit StreamSocket(intptr_t handle) : handle_(handle) {}
  intptr_t handle_ = kNone;
};

// Listens on 127.0.0.1 only.
class LoopbackListener {
 public:
  LoopbackListener() = default;
  ~LoopbackListener() { Close(); }
  LoopbackListener(const LoopbackListener&) = delete;
  LoopbackListener& operator=(const LoopbackListener&) = delete;

  // Listens at a port the system chooses; false when no socket could be had.
  bool Open();
  bool IsOpen() const { return handle_ != kNone; }
  uint16_t port() const { return port_; }
  // Waits for the next connection; a closed socket when accepting failed.
  StreamSocket Accept();
  void Close();

 private:
  static constexpr intptr_t kNone = -1;
  intptr_t handle_ = kNone;
  uint16_t port_ = 0;
};

// A connection to 127.0.0.1:`port`; a closed socket when it was refused.
StreamSocket ConnectToLoopback(uint16_t port);

}  // namespace pellucid
