#include <netdb.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>

#include "platform/tcp.h"

namespace orvek::platform {

bool try_connect(std::string_view literal_host, std::uint16_t port) {
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  hints.ai_flags = AI_NUMERICHOST | AI_NUMERICSERV;  // a literal address needs no name lookup
  addrinfo* addresses = nullptr;
  const std::string host(literal_host);
  const std::string service = std::to_string(port);
  if (::getaddrinfo(host.c_str(), service.c_str(), &hints, &addresses) != 0) return false;

  bool connected = false;
  for (addrinfo* address = addresses; address != nullptr && !connected; address = address->ai_next) {
    const int fd = ::socket(address->ai_family, address->ai_socktype | SOCK_CLOEXEC, address->ai_protocol);
    if (fd < 0) continue;
    // Loopback answers a connect at once, accepted or refused, so no time limit of its own.
    connected = ::connect(fd, address->ai_addr, address->ai_addrlen) == 0;
    ::close(fd);
  }
  ::freeaddrinfo(addresses);
  return connected;
}

}  // namespace orvek::platform
