#include "agent/readiness.h"

#include <thread>

#include "agent/agent_output.h"
#include "platform/tcp.h"

namespace orvek::agent {

void wait_until_ready(const ReadinessProbe& probe) {
  // Tested only before a pass: a pass that began in time and succeeds late still counts.
  const auto deadline = std::chrono::steady_clock::now() + probe.timeout;
  while (std::chrono::steady_clock::now() < deadline) {
    if (platform::try_connect("127.0.0.1", probe.port)) {
      report_progress("ready on " + probe.address());
      return;
    }
    std::this_thread::sleep_for(probe.poll_interval);
  }
  const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(probe.timeout).count();
  report_failure("did not become ready on " + probe.address() + " within " + std::to_string(seconds) + "s");
}

}  // namespace orvek::agent
