#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "result.h"

namespace orvek::platform {

// Opens a TCP connection to each socket address of a literal host in turn with a plain
// blocking connect, closing it at once without sending anything. True once one accepts.
bool try_connect(std::string_view literal_host, std::uint16_t port);

// Whose process holds the listening sockets that a connection to 127.0.0.1:<port> can
// reach (bound to that address or to any address, IPv4 or dual-stack IPv6), as the
// system's socket table tells.
struct ListenerHolder {
  enum class Kind { Nobody, CurrentUser, OtherUser };
  Kind kind;
  std::string who;  // for another user's listener, how the system names that user
};

// Another user's listener wins over the host's own if both are found. Fails only when the
// socket table cannot be read.
Result<ListenerHolder> loopback_listener_holder(std::uint16_t port);

}  // namespace orvek::platform
