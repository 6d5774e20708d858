/*
 * Runs a real child process through AgentProcess and checks that it is gone afterwards and that
 * exactly one stopping line was written. Each test captures standard output first and reads the
 * pid before handing the child over, because the handle exposes no pid. The captured text and the
 * process table are then both compared with that pid.
 */
#include "agent/agent_process.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <thread>

#include "test_support.h"

namespace orvek::agent {
namespace {

using orvek::testing::CapturedStream;
using orvek::testing::eventually;
using orvek::testing::process_exists;
using orvek::testing::process_gone;
using orvek::testing::TempDir;
using namespace std::chrono_literals;

// The fake agent: it runs until it is killed when given an archive, and exits at once
// without one.
std::unique_ptr<platform::ChildProcess> launch(std::vector<std::string> arguments) {
  auto child = platform::launch_child({.program = FAKE_AGENT, .arguments = std::move(arguments)});
  if (!child) throw std::runtime_error(child.error().message);
  return std::move(child.value());
}

struct RunningAgent {
  // Declared before the child, whose initializer needs its path, and so removed after it. No
  // archive is written there: only the argument matters.
  TempDir temp;
  std::unique_ptr<platform::ChildProcess> child = launch({"-jar", (temp.path() / "agent.jar").string()});
};

std::string stopping_line(long pid) { return "[agent] stopping (pid " + std::to_string(pid) + ")\n"; }

TEST(AgentProcess, StopTerminatesAndReapsTheChildOnce) {
  CapturedStream out(fileno(stdout));
  RunningAgent running;
  const long pid = running.child->pid();
  AgentProcess agent(std::move(running.child));

  agent.stop();
  agent.stop();

  EXPECT_FALSE(process_exists(pid));  // reaped, not left as a zombie
  EXPECT_EQ(out.text(), stopping_line(pid));
}

TEST(AgentProcess, StopAfterTheAgentDiedOnItsOwn) {
  CapturedStream out(fileno(stdout));
  auto child = launch({});
  const long pid = child->pid();
  ASSERT_TRUE(eventually([&] { return process_gone(pid); }, 5s));
  AgentProcess agent(std::move(child));

  // `stop` checks whether it still holds a child, not whether that child is alive, so the line is
  // written here too.
  agent.stop();

  EXPECT_FALSE(process_exists(pid));
  EXPECT_EQ(out.text(), stopping_line(pid));
}

TEST(AgentProcess, DestroyingTheHandleStopsTheAgent) {
  CapturedStream out(fileno(stdout));
  long pid = 0;
  {
    // The inner scope ends the handle before the checks run. Locals go in reverse order, so the
    // agent is stopped while its temp folder still exists.
    RunningAgent running;
    pid = running.child->pid();
    AgentProcess agent(std::move(running.child));
  }
  EXPECT_FALSE(process_exists(pid));
  EXPECT_EQ(out.text(), stopping_line(pid));
}

TEST(AgentProcess, ConcurrentStopsWriteOneLine) {
  CapturedStream out(fileno(stdout));
  RunningAgent running;
  const long pid = running.child->pid();
  AgentProcess agent(std::move(running.child));

  // Whichever caller locks first takes the child out; the other blocks until the child has been
  // waited for, then finds an empty pointer and writes nothing.
  std::thread other([&] { agent.stop(); });
  agent.stop();
  other.join();

  EXPECT_FALSE(process_exists(pid));
  EXPECT_EQ(out.text(), stopping_line(pid));
}

}  // namespace
}  // namespace orvek::agent
