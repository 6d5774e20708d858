#pragma once

#include <chrono>
#include <cstdint>
#include <string_view>

namespace orvek::agent {

inline constexpr std::uint16_t AGENT_PORT = 8090;
inline constexpr std::chrono::seconds READY_TIMEOUT{90};
inline constexpr std::chrono::milliseconds READY_POLL_INTERVAL{500};
inline constexpr std::string_view AGENT_PORT_VARIABLE = "ORVEK_AGENT_PORT";

}  // namespace orvek::agent
