#pragma once

#include <memory>

#include "agent/agent_process.h"
#include "agent/agent_search.h"
#include "agent/readiness.h"

namespace orvek::agent {

// Finds Java and the archive, launches the agent on the probe's port and starts the
// detached readiness wait on that same port. Every failure ends in a line on standard
// error and an empty handle; nothing about the agent is fatal to the host.
std::unique_ptr<AgentProcess> start_agent(const AgentSearch& search = AgentSearch::from_host(),
                                          const ReadinessProbe& probe = {});

}  // namespace orvek::agent
