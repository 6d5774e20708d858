#pragma once

#include <chrono>
#include <cstdint>
#include <string>

#include "agent/agent_constants.h"

namespace orvek::agent {

struct ReadinessProbe {
  std::uint16_t port = AGENT_PORT;
  std::chrono::milliseconds timeout = READY_TIMEOUT;
  std::chrono::milliseconds poll_interval = READY_POLL_INTERVAL;

  std::string address() const { return "127.0.0.1:" + std::to_string(port); }
};

// Connects to the probe's address until something accepts or the deadline passes, then
// writes one line. Blocks; the host runs it on a detached thread.
void wait_until_ready(const ReadinessProbe& probe = {});

}  // namespace orvek::agent
