#pragma once

#include <cstdint>
#include <string_view>

namespace orvek::platform {

// Opens a TCP connection to each socket address of a literal host in turn with a plain
// blocking connect, closing it at once without sending anything. True once one accepts.
bool try_connect(std::string_view literal_host, std::uint16_t port);

}  // namespace orvek::platform
