#include "agent/start_agent.h"

#include <string>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "agent/agent_constants.h"
#include "agent/agent_output.h"
#include "platform/paths.h"

namespace orvek::agent {

std::unique_ptr<AgentProcess> start_agent(const AgentSearch& search, const ReadinessProbe& probe) {
  const auto java = find_java(search);
  const auto jar = find_agent_jar(search);
  if (!jar) {
    report_failure(jar.error().message);
    return nullptr;
  }

  const auto java_text = platform::path_text(java);
  const auto jar_text = platform::path_text(jar.value());
  report_progress("launching: " + java_text + " -jar " + jar_text);
  std::vector<std::pair<std::string, std::string>> environment{
      {std::string(AGENT_PORT_VARIABLE), std::to_string(probe.port)}};
  for (const auto& [name, value] : MALLOC_SETTINGS) environment.emplace_back(name, value);
  auto child = platform::launch_child({.program = java,
                                       .arguments = {"-jar", jar_text},
                                       .environment = std::move(environment),
                                       // The runtime's class-data archive names the jar relative to
                                       // its folder, so it is found wherever the bundle was moved.
                                       .working_dir = jar.value().parent_path()});
  if (!child) {
    report_failure("Failed to start the Orvek agent (" + java_text + "): " + child.error().message);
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
