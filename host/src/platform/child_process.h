#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "result.h"

namespace orvek::platform {

struct LaunchRequest {
  std::filesystem::path program;  // a bare name is resolved through the system's program search
  std::vector<std::string> arguments;
  // Added to the inherited environment as name and value, each replacing any inherited
  // variable of the same name.
  std::vector<std::pair<std::string, std::string>> environment = {};
  // The folder the process starts in; empty keeps the host's.
  std::filesystem::path working_dir = {};
};

// A launched process sharing the host's standard streams. It never outlives the host: the
// system ends it when the host ends, however the host ends (Linux: the death signal of the
// launching thread, so launch from the event-loop thread; Windows: a job object).
class ChildProcess {
 public:
  virtual ~ChildProcess() = default;
  virtual long pid() const = 0;
  // Ends the process outright and waits for it; a process that already ended is not an error.
  virtual void terminate_and_wait() = 0;
};

// Starts the process or returns the system's description of why it could not.
Result<std::unique_ptr<ChildProcess>> launch_child(const LaunchRequest& request);

}  // namespace orvek::platform
