#include <winsock2.h>
// after winsock2.h, which must come before windows.h
#include <ws2tcpip.h>

#include <algorithm>
#include <climits>

#include "platform/loopback_socket.h"

namespace pellucid {
namespace {

// Winsock is started once for the process and left running: sockets may be
// used until the very end.
bool WinsockStarted() {
  // The initializer of a local static runs once, even when several threads arrive together. A
  // failed start is remembered too, and NewStreamSocket then returns -1 each time.
  static const bool started = [] {
    WSADATA data;
    return ::WSAStartup(MAKEWORD(2, 2), &data) == 0;
  }();
  return started;
}

sockaddr_in LoopbackAddress(uint16_t port) {
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(port);
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  return address;
}

intptr_t NewStreamSocket() {
  if (!WinsockStarted()) return -1;
  // Not inherited by programs this process starts.
  const SOCKET socket =
      ::WSASocketW(AF_INET, SOCK_STREAM, IPPROTO_TCP, nullptr, 0, WSA_FLAG_NO_HANDLE_INHERIT);
  // INVALID_SOCKET is turned into the -1 that IsOpen and Close compare with.
  return socket == INVALID_SOCKET ? -1 : intptr_t(socket);
}

SOCKET AsSocket(intptr_t handle) {
  return SOCKET(handle);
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
  // Winsock takes the timeout in milliseconds and reads 0 as no timeout at all, so a limit of 0 or
  // less becomes 1 ms. The upper bound keeps a huge limit from wrapping to a short one.
  const DWORD wait = DWORD(std::clamp<long long>(limit.count(), 1, LONG_MAX));
  ::setsockopt(AsSocket(handle_), SOL_SOCKET, SO_RCVTIMEO, reinterpret_cast<const char*>(&wait),
               sizeof wait);
  ::setsockopt(AsSocket(handle_), SOL_SOCKET, SO_SNDTIMEO, reinterpret_cast<const char*>(&wait),
               sizeof wait);
}

ptrdiff_t StreamSocket::Receive(std::span<uint8_t> into) {
  // recv takes an int count.
  const int wanted = int(std::min<size_t>(into.size(), INT_MAX));
  const int got = ::recv(AsSocket(handle_), reinterpret_cast<char*>(into.data()), wanted, 0);
  return got == SOCKET_ERROR ? -1 : got;
}

bool StreamSocket::SendAll(std::span<const uint8_t> bytes) {
  while (!bytes.empty()) {
    // send takes an int count, so a larger span goes out in several pieces.
    const int piece = int(std::min<size_t>(bytes.size(), INT_MAX));
    const int sent =
        ::send(AsSocket(handle_), reinterpret_cast<const char*>(bytes.data()), piece, 0);
    if (sent == SOCKET_ERROR || sent == 0) return false;
    // Moves on by what was really sent, which may be less than the piece offered.
    bytes = bytes.subspan(size_t(sent));
  }
  return true;
}

void StreamSocket::EndSending() {
  ::shutdown(AsSocket(handle_), SD_SEND);
}

void StreamSocket::Close() {
  if (handle_ != kNone) ::closesocket(AsSocket(handle_));
  handle_ = kNone;
}

bool LoopbackListener::Open() {
  Close();
  const intptr_t handle = NewStreamSocket();
  if (handle == kNone) return false;
  // Stored before bind, so that Close releases the socket when a later step fails.
  handle_ = handle;
  // No other program may take over the port while it is ours.
  const BOOL exclusive = TRUE;
  ::setsockopt(AsSocket(handle), SOL_SOCKET, SO_EXCLUSIVEADDRUSE,
               reinterpret_cast<const char*>(&exclusive), sizeof exclusive);
  // The exclusive option above must be set before bind to take effect.
  sockaddr_in address = LoopbackAddress(0);
  int length = sizeof address;
  if (::bind(AsSocket(handle), reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      ::listen(AsSocket(handle), SOMAXCONN) != 0 ||
      ::getsockname(AsSocket(handle), reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    Close();
    return false;
  }
  // getsockname has replaced port 0 in the address with the real one.
  port_ = ntohs(address.sin_port);
  return true;
}

StreamSocket LoopbackListener::Accept() {
  for (;;) {
    const SOCKET accepted = ::accept(AsSocket(handle_), nullptr, nullptr);
    if (accepted != INVALID_SOCKET) return StreamSocket(intptr_t(accepted));
    // A connection reset before it was taken is no reason to stop.
    if (::WSAGetLastError() != WSAECONNRESET) return StreamSocket();
  }
}

void LoopbackListener::Close() {
  if (handle_ != kNone) ::closesocket(AsSocket(handle_));
  handle_ = kNone;
  // Reset with the handle, so port() does not go on reporting a port given up.
  port_ = 0;
}

StreamSocket ConnectToLoopback(uint16_t port) {
  // The object owns the socket from here on, so the failure return below closes it.
  StreamSocket socket(NewStreamSocket());
  if (!socket.IsOpen()) return socket;
  const sockaddr_in address = LoopbackAddress(port);
  if (::connect(AsSocket(socket.handle_), reinterpret_cast<const sockaddr*>(&address),
                sizeof address) != 0)
    return StreamSocket();
  return socket;
}

}  // namespace pellucid
