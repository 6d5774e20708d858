#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <pwd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/tcp.h"

namespace orvek::platform {
namespace {

constexpr std::string_view LISTEN_STATE = "0A";

// The kernel prints each 32-bit word of an address as the number it holds in memory, so
// turning the hex back into that number restores the address bytes in network order.
template <std::size_t Words>
std::optional<std::array<std::uint32_t, Words>> address_words(std::string_view hex) {
  if (hex.size() != Words * 8) return std::nullopt;
  std::array<std::uint32_t, Words> words{};
  for (std::size_t i = 0; i < Words; ++i) {
    const std::string word(hex.substr(i * 8, 8));
    char* end = nullptr;
    words[i] = static_cast<std::uint32_t>(std::strtoul(word.c_str(), &end, 16));
    if (end != word.c_str() + 8) return std::nullopt;
  }
  return words;
}

// Listening on 127.0.0.1 or on any IPv4 address.
bool reaches_loopback_v4(std::string_view hex) {
  const auto words = address_words<1>(hex);
  if (!words) return false;
  in_addr address{};
  std::memcpy(&address, words->data(), sizeof address);
  return address.s_addr == htonl(INADDR_LOOPBACK) || address.s_addr == htonl(INADDR_ANY);
}

// Listening on any IPv6 address (dual-stack sockets take IPv4 connections too) or on the
// IPv4-mapped 127.0.0.1.
bool reaches_loopback_v6(std::string_view hex) {
  const auto words = address_words<4>(hex);
  if (!words) return false;
  in6_addr address{};
  std::memcpy(&address, words->data(), sizeof address);
  in6_addr mapped_loopback{};
  inet_pton(AF_INET6, "::ffff:127.0.0.1", &mapped_loopback);
  return IN6_IS_ADDR_UNSPECIFIED(&address) || IN6_ARE_ADDR_EQUAL(&address, &mapped_loopback);
}

// Owners of the listeners in one table (/proc/net/tcp or tcp6) that reach 127.0.0.1:port.
void collect_owners(std::istream& table, std::uint16_t port, bool (*reaches)(std::string_view),
                    std::vector<uid_t>& owners) {
  std::string line;
  std::getline(table, line);  // the column names
  while (std::getline(table, line)) {
    std::istringstream fields(line);
    std::string slot, local, remote, state, queues, timer, retransmits;
    long uid = -1;
    if (!(fields >> slot >> local >> remote >> state >> queues >> timer >> retransmits >> uid)) continue;
    const auto colon = local.find(':');
    if (state != LISTEN_STATE || colon == std::string::npos) continue;
    if (std::strtoul(local.c_str() + colon + 1, nullptr, 16) != port) continue;
    if (reaches(std::string_view(local).substr(0, colon))) owners.push_back(static_cast<uid_t>(uid));
  }
}

// "nobody (uid 65534)", or the bare uid when the user database has no name for it.
std::string user_name(uid_t uid) {
  passwd entry{};
  passwd* found = nullptr;
  std::vector<char> buffer(16384);
  const std::string number = "uid " + std::to_string(uid);
  if (getpwuid_r(uid, &entry, buffer.data(), buffer.size(), &found) != 0 || found == nullptr) return number;
  return std::string(found->pw_name) + " (" + number + ")";
}

}  // namespace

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

Result<ListenerHolder> loopback_listener_holder(std::uint16_t port) {
  std::vector<uid_t> owners;
  std::ifstream v4("/proc/net/tcp");
  if (!v4) return Error{std::string("cannot read /proc/net/tcp: ") + std::strerror(errno)};
  collect_owners(v4, port, reaches_loopback_v4, owners);
  // Missing where IPv6 is switched off; then no socket can be listed there either.
  if (std::ifstream v6("/proc/net/tcp6"); v6) collect_owners(v6, port, reaches_loopback_v6, owners);

  if (owners.empty()) return ListenerHolder{ListenerHolder::Kind::Nobody, {}};
  const uid_t self = ::geteuid();  // a socket belongs to the user that created it
  for (uid_t owner : owners) {
    if (owner != self) return ListenerHolder{ListenerHolder::Kind::OtherUser, user_name(owner)};
  }
  return ListenerHolder{ListenerHolder::Kind::CurrentUser, {}};
}

}  // namespace orvek::platform
