#include "agent/start_agent.h"

#include <string>
#include <system_error>
#include <thread>

#include "agent/agent_constants.h"
#include "agent/agent_output.h"

namespace orvek::agent {

std::unique_ptr<AgentProcess> start_agent(const AgentSearch& search, const ReadinessProbe& probe) {
  const auto java = find_java(search);
  const auto jar = find_agent_jar(search);
  if (!jar) {
    report_failure(jar.error().message);
    return nullptr;
  }

  report_progress("launching: " + java.string() + " -jar " + jar.value().string());
  auto child = platform::launch_child({.program = java,
                                       .arguments = {"-jar", jar.value().string()},
                                       .environment_name = std::string(AGENT_PORT_VARIABLE),
                                       .environment_value = std::to_string(AGENT_PORT)});
  if (!child) {
    report_failure("Failed to start the Orvek agent (" + java.string() + "): " + child.error().message);
    return nullptr;
  }

  try {
    std::thread(wait_until_ready, probe).detach();
  } catch (const std::system_error& error) {
    // Without the wait the agent still runs; only its readiness line is missing.
    report_failure(std::string("could not start the readiness wait: ") + error.what());
  }
  return std::make_unique<AgentProcess>(std::move(child.value()));
}

}  // namespace orvek::agent
