#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

#include "platform/loopback_socket.h"

namespace pellucid {
namespace {

sockaddr_in LoopbackAddress(uint16_t port) {
  sockaddr_in address{};
  address.sin_family = AF_INET;
  // The address structure holds port and address in network byte order.
  address.sin_port = htons(port);
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  return address;
}

int NewStreamSocket() {
  // Not inherited by programs this process starts.
  return ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
}

}  // namespace

StreamSocket& StreamSocket::operator=(StreamSocket&& other) noexcept {
  // Without this test, moving a socket onto itself would close it.
  if (this != &other) {
    Close();
    handle_ = other.handle_;
    other.handle_ = kNone;
  }
  return *this;
}

void StreamSocket::SetTimeout(std::chrono::milliseconds limit) {
  // Whole seconds and the rest are split: 1500 ms becomes 1 s and 500000 microseconds.
  timeval wait{};
  wait.tv_sec = time_t(limit.count() / 1000);
  wait.tv_usec = suseconds_t(limit.count() % 1000 * 1000);
  ::setsockopt(int(handle_), SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
  ::setsockopt(int(handle_), SOL_SOCKET, SO_SNDTIMEO, &wait, sizeof wait);
}

ptrdiff_t StreamSocket::Receive(std::span<uint8_t> into) {
  for (;;) {
    const ssize_t got = ::recv(int(handle_), into.data(), into.size(), 0);
    // errno counts only when recv failed. A call repeated after a signal starts with the full
    // timeout again.
    if (got >= 0 || errno != EINTR) return got;
  }
}

bool StreamSocket::SendAll(std::span<const uint8_t> bytes) {
  while (!bytes.empty()) {
    // A peer that went away makes an error, not SIGPIPE.
    const ssize_t sent = ::send(int(handle_), bytes.data(), bytes.size(), MSG_NOSIGNAL);
    if (sent < 0 && errno == EINTR) continue;
    if (sent <= 0) return false;
    // send may take only a part: if it accepts 600 of 1000 bytes, the next round offers the other
    // 400.
    bytes = bytes.subspan(size_t(sent));
  }
  return true;
}

void StreamSocket::EndSending() {
  ::shutdown(int(handle_), SHUT_WR);
}

void StreamSocket::Close() {
  if (handle_ != kNone) ::close(int(handle_));
  handle_ = kNone;
}

bool LoopbackListener::Open() {
  Close();
  const int fd = NewStreamSocket();
  if (fd < 0) return false;
  // Stored before bind, so that Close releases the descriptor when a later step fails.
  handle_ = fd;
  sockaddr_in address = LoopbackAddress(0);
  socklen_t length = sizeof address;
  if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      ::listen(fd, SOMAXCONN) != 0 ||
      ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    Close();
    return false;
  }
  // getsockname has replaced port 0 in the address with the real one.
  port_ = ntohs(address.sin_port);
  return true;
}

StreamSocket LoopbackListener::Accept() {
  for (;;) {
    const int fd = ::accept4(int(handle_), nullptr, nullptr, SOCK_CLOEXEC);
    if (fd >= 0) return StreamSocket(fd);
    // A connection reset before it was taken is no reason to stop.
    if (errno != EINTR && errno != ECONNABORTED) return StreamSocket();
  }
}

void LoopbackListener::Close() {
  if (handle_ != kNone) ::close(int(handle_));
  handle_ = kNone;
  port_ = 0;
}

StreamSocket ConnectToLoopback(uint16_t port) {
  // The object owns the descriptor from here on, so the failure return below closes it.
  StreamSocket socket(NewStreamSocket());
  if (!socket.IsOpen()) return socket;
  const sockaddr_in address = LoopbackAddress(port);
  if (::connect(int(socket.handle_), reinterpret_cast<const sockaddr*>(&address),
                sizeof address) != 0)
    return StreamSocket();
  return socket;
}

}  // namespace pellucid
