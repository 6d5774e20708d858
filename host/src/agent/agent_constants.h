#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <string_view>
#include <utility>

namespace orvek::agent {

inline constexpr std::uint16_t AGENT_PORT = 8090;
inline constexpr std::chrono::seconds READY_TIMEOUT{90};
inline constexpr std::chrono::milliseconds READY_POLL_INTERVAL{500};
inline constexpr std::string_view AGENT_PORT_VARIABLE = "ORVEK_AGENT_PORT";
// The C library's malloc in the agent; only glibc reads these. By default it keeps up to eight
// arenas per core, one per thread that allocates, each holding on to its own free pages: two keep
// the agent's memory close to what it uses. And it raises the size from which a block gets a mapping
// of its own to the largest block freed so far, so the runtime's large passing buffers (socket reads
// of up to 8 MiB, the compilers' scratch space) land inside an arena, where 35 MB of them were still
// resident a minute after the work; at a fixed 128 KiB they go back to the system when freed.
// Tests and the bench start the agent with the same (AgentProcess).
inline constexpr std::array<std::pair<std::string_view, std::string_view>, 2> MALLOC_SETTINGS{{
    {"MALLOC_ARENA_MAX", "2"},
    {"MALLOC_MMAP_THRESHOLD_", "131072"},
}};

}  // namespace orvek::agent
