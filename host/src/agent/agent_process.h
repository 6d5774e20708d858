#pragma once

#include <memory>
#include <mutex>

#include "platform/child_process.h"

namespace orvek::agent {

// The launched agent. `stop` ends it outright and is safe to call any number of times;
// destroying the handle stops it too, so a discarded handle never leaves the agent running.
class AgentProcess {
 public:
  explicit AgentProcess(std::unique_ptr<platform::ChildProcess> child);
  ~AgentProcess();
  AgentProcess(const AgentProcess&) = delete;
  AgentProcess& operator=(const AgentProcess&) = delete;

  void stop();

 private:
  std::mutex mutex_;
  std::unique_ptr<platform::ChildProcess> child_;
};

}  // namespace orvek::agent
