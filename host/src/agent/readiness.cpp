#include "agent/readiness.h"

#include <thread>

#include "agent/agent_output.h"
#include "platform/tcp.h"

namespace orvek::agent {

void wait_until_ready(const ReadinessProbe& probe) {
  using Kind = platform::ListenerHolder::Kind;
  // Tested only before a pass: a pass that began in time and succeeds late still counts.
  const auto deadline = std::chrono::steady_clock::now() + probe.timeout;
  while (std::chrono::steady_clock::now() < deadline) {
    if (platform::try_connect("127.0.0.1", probe.port)) {
      const auto holder = platform::loopback_listener_holder(probe.port);
      if (!holder) {
        report_failure("cannot tell who holds " + probe.address() + ": " + holder.error().message);
        probe.on_untrusted_listener();
        return;
      }
      if (holder.value().kind == Kind::CurrentUser) {
        report_progress("ready on " + probe.address());
        return;
      }
      if (holder.value().kind == Kind::OtherUser) {
        report_failure(probe.address() + " is held by a process of another user, " + holder.value().who +
                       "; Orvek exits rather than let the interface talk to it");
        probe.on_untrusted_listener();
        return;
      }
      // Nobody: the listener went away between the connect and the look-up; try again.
    }
    std::this_thread::sleep_for(probe.poll_interval);
  }
  const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(probe.timeout).count();
  report_failure("did not become ready on " + probe.address() + " within " + std::to_string(seconds) + "s");
}

}  // namespace orvek::agent
