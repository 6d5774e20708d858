#pragma once

// The window test's fixture: the real executable, in a bundle laid out like an installed
// copy with a fake `java`, run on the X server the test runs under (xvfb-run) with a
// session bus of its own.

#include <gtest/gtest.h>
#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "posix/posix_test_support.h"

namespace orvek::testing {

// The host with its streams in files and a private profile; killed with the object if it
// still runs.
class RunningHost {
 public:
  // Files; standard output a pipe nobody reads; or closed streams as a desktop launcher may
  // leave them (`>&- 2>&-`, and standard input too).
  enum class Output { File, ClosedPipe, Closed, AllClosed };

  RunningHost(const std::filesystem::path& executable, const std::filesystem::path& dir,
              std::vector<std::string> environment, Output output = Output::File,
              std::vector<std::string> arguments = {});
  ~RunningHost();
  RunningHost(const RunningHost&) = delete;
  RunningHost& operator=(const RunningHost&) = delete;

  pid_t pid() const { return pid_; }
  std::string out() const;
  std::string err() const;

  // The exit status, once the host has ended within the timeout.
  std::optional<int> wait_for_exit(std::chrono::milliseconds timeout);

 private:
  std::filesystem::path dir_;
  pid_t pid_ = -1;
  std::optional<int> exit_status_;
};

class WindowTest : public ::testing::Test {
 protected:
  void SetUp() override;
  // A failed test must not leave its agent holding the port for the next one.
  void TearDown() override;

  std::filesystem::path bundle() const { return temp_.path() / "bundle"; }
  std::filesystem::path jar() const { return bundle() / "agent/orvek-agent.jar"; }
  std::filesystem::path profile() const { return temp_.path() / "profile"; }

  std::vector<std::string> host_environment(std::optional<std::string> display) const;
  // Starts an executable of the bundle on a display, its files in `dir`. A start that the
  // X server refused is tried again (see the .cpp).
  std::unique_ptr<RunningHost> launch_host(const std::string& executable, const std::filesystem::path& dir,
                                           const std::string& display,
                                           RunningHost::Output output = RunningHost::Output::File) const;
  std::unique_ptr<RunningHost> start_host(RunningHost::Output output = RunningHost::Output::File) const;
  // The same host around the probe page, which reports what it sees to the fake agent.
  std::unique_ptr<RunningHost> start_probe_host() const;

  // The fake agent's log of the requests it answered, one line each.
  std::string agent_requests() const;
  bool page_reported(const std::string& target) const { return times_requested(target + " ") > 0; }
  // How often the agent was asked for a target beginning with `start`.
  std::size_t times_requested(const std::string& start) const;

  long launched_agent_pid() const;
  std::string launching_and_ready() const;
  // Waits for the agent to be launched and reported ready; returns the agent's pid.
  long wait_for_ready_agent(const RunningHost& host) const;
  // The host ends normally, having stopped the agent with exactly the stopping line.
  void expect_orderly_exit(RunningHost& host, long agent_pid) const;

  TempDir temp_;
  std::unique_ptr<BackgroundProcess> bus_;
  std::optional<std::string> bus_address_;
};

}  // namespace orvek::testing
