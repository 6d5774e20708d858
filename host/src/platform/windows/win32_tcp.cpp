#include <winsock2.h>
#include <ws2tcpip.h>

#include <string>

#include "platform/tcp.h"

namespace orvek::platform {
namespace {

// Winsock is started once for the process and never shut down: the probe may still be
// running when the process ends.
bool winsock_ready() {
  static const bool ready = [] {
    WSADATA data;
    return WSAStartup(MAKEWORD(2, 2), &data) == 0;
  }();
  return ready;
}

}  // namespace

bool try_connect(std::string_view literal_host, std::uint16_t port) {
  if (!winsock_ready()) return false;
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  hints.ai_flags = AI_NUMERICHOST | AI_NUMERICSERV;
  addrinfo* addresses = nullptr;
  const std::string host(literal_host);
  const std::string service = std::to_string(port);
  if (getaddrinfo(host.c_str(), service.c_str(), &hints, &addresses) != 0) return false;

  bool connected = false;
  for (addrinfo* address = addresses; address != nullptr && !connected; address = address->ai_next) {
    const SOCKET socket = ::socket(address->ai_family, address->ai_socktype, address->ai_protocol);
    if (socket == INVALID_SOCKET) continue;
    connected = ::connect(socket, address->ai_addr, static_cast<int>(address->ai_addrlen)) == 0;
    closesocket(socket);
  }
  freeaddrinfo(addresses);
  return connected;
}

}  // namespace orvek::platform
