#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>

#include "agent/agent_constants.h"

namespace orvek::agent {

struct ReadinessProbe {
  std::uint16_t port = AGENT_PORT;
  std::chrono::milliseconds timeout = READY_TIMEOUT;
  std::chrono::milliseconds poll_interval = READY_POLL_INTERVAL;
  // Called, after the failure line, when the port is held by another user's process (or
  // its holder cannot be told): the interface must not talk to it. Runs on the wait's thread.
  std::function<void()> on_untrusted_listener = [] {};

  std::string address() const { return "127.0.0.1:" + std::to_string(port); }
};

// Connects to the probe's address until a listener of the host's own user accepts or the
// deadline passes, then writes one line. Blocks; the host runs it on a detached thread.
void wait_until_ready(const ReadinessProbe& probe = {});

}  // namespace orvek::agent
