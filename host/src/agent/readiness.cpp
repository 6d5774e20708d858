#include "agent/readiness.h"

#include <netdb.h>
#include <sys/socket.h>
#include <unistd.h>

#include <thread>

#include "agent/agent_output.h"

namespace orvek::agent {
namespace {

// One pass over the address's socket addresses; true as soon as one accepts.
bool connect_once(const ReadinessProbe& probe) {
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  hints.ai_flags = AI_NUMERICHOST | AI_NUMERICSERV;  // a literal address needs no name lookup
  addrinfo* addresses = nullptr;
  const std::string port = std::to_string(probe.port);
  if (::getaddrinfo("127.0.0.1", port.c_str(), &hints, &addresses) != 0) return false;

  bool connected = false;
  for (addrinfo* address = addresses; address != nullptr && !connected; address = address->ai_next) {
    const int fd = ::socket(address->ai_family, address->ai_socktype | SOCK_CLOEXEC, address->ai_protocol);
    if (fd < 0) continue;
    // Loopback answers a connect at once, accepted or refused, so no limit of its own.
    connected = ::connect(fd, address->ai_addr, address->ai_addrlen) == 0;
    ::close(fd);
  }
  ::freeaddrinfo(addresses);
  return connected;
}

}  // namespace

void wait_until_ready(const ReadinessProbe& probe) {
  const auto deadline = std::chrono::steady_clock::now() + probe.timeout;
  while (std::chrono::steady_clock::now() < deadline) {
    if (connect_once(probe)) {
      report_progress("ready on " + probe.address());
      return;
    }
    std::this_thread::sleep_for(probe.poll_interval);
  }
  const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(probe.timeout).count();
  report_failure("did not become ready on " + probe.address() + " within " + std::to_string(seconds) + "s");
}

}  // namespace orvek::agent
