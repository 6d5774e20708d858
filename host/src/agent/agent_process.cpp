#include "agent/agent_process.h"

#include <string>

#include "agent/agent_output.h"

namespace orvek::agent {

AgentProcess::AgentProcess(std::unique_ptr<platform::ChildProcess> child) : child_(std::move(child)) {}

AgentProcess::~AgentProcess() { stop(); }

void AgentProcess::stop() {
  // Held for the whole stop: a second caller waits and then finds nothing to do.
  std::lock_guard lock(mutex_);
  auto child = std::move(child_);
  if (!child) return;
  report_progress("stopping (pid " + std::to_string(child->pid()) + ")");
  child->terminate_and_wait();
}

}  // namespace orvek::agent
