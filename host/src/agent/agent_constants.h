#pragma once

#include <chrono>
#include <cstdint>
#include <string_view>

namespace orvek::agent {

inline constexpr std::uint16_t AGENT_PORT = 8090;
inline constexpr std::chrono::seconds READY_TIMEOUT{90};
inline constexpr std::chrono::milliseconds READY_POLL_INTERVAL{500};
inline constexpr std::string_view AGENT_PORT_VARIABLE = "ORVEK_AGENT_PORT";
// The C library's malloc arenas in the agent: by default up to eight per core, one per thread that
// allocates, each holding on to its own free pages; two keep the agent's memory close to what it
// uses. Only glibc reads it. Tests and the bench start the agent with the same (AgentProcess).
inline constexpr std::string_view MALLOC_ARENAS_VARIABLE = "MALLOC_ARENA_MAX";
inline constexpr std::string_view MALLOC_ARENAS = "2";

}  // namespace orvek::agent
