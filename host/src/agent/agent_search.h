#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "result.h"

namespace orvek::agent {

// The facts the Java and archive searches depend on, taken from the running host by
// `from_host()` and built by hand in tests.
struct AgentSearch {
  std::optional<std::filesystem::path> resource_dir;  // the executable's folder
  std::optional<std::string> java_home;
  std::filesystem::path source_dir;  // the host's source folder on the build machine

  static AgentSearch from_host();
};

// Never fails: the last candidate is the bare launcher name, resolved at launch.
std::filesystem::path find_java(const AgentSearch& search);

Result<std::filesystem::path> find_agent_jar(const AgentSearch& search);

}  // namespace orvek::agent
