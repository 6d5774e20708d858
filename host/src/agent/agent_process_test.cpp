#include "agent/agent_process.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <thread>

#include "test_support.h"

namespace orvek::agent {
namespace {

using orvek::testing::CapturedStream;
using orvek::testing::eventually;
using orvek::testing::is_zombie;
using orvek::testing::process_exists;
using namespace std::chrono_literals;

std::unique_ptr<platform::ChildProcess> launch(const char* script) {
  auto child = platform::launch_child({.program = "/bin/sh", .arguments = {"-c", script}});
  if (!child) throw std::runtime_error(child.error().message);
  return std::move(child.value());
}

std::string stopping_line(long pid) { return "[agent] stopping (pid " + std::to_string(pid) + ")\n"; }

TEST(AgentProcess, StopTerminatesAndReapsTheChildOnce) {
  CapturedStream out(STDOUT_FILENO);
  auto child = launch("exec sleep 60");
  const long pid = child->pid();
  AgentProcess agent(std::move(child));

  agent.stop();
  agent.stop();

  EXPECT_FALSE(process_exists(pid));  // reaped, not left as a zombie
  EXPECT_EQ(out.text(), stopping_line(pid));
}

TEST(AgentProcess, StopAfterTheAgentDiedOnItsOwn) {
  CapturedStream out(STDOUT_FILENO);
  auto child = launch("exit 3");
  const long pid = child->pid();
  ASSERT_TRUE(eventually([&] { return is_zombie(pid); }, 5s));
  AgentProcess agent(std::move(child));

  agent.stop();

  EXPECT_FALSE(process_exists(pid));
  EXPECT_EQ(out.text(), stopping_line(pid));
}

TEST(AgentProcess, DestroyingTheHandleStopsTheAgent) {
  CapturedStream out(STDOUT_FILENO);
  long pid = 0;
  {
    auto child = launch("exec sleep 60");
    pid = child->pid();
    AgentProcess agent(std::move(child));
  }
  EXPECT_FALSE(process_exists(pid));
  EXPECT_EQ(out.text(), stopping_line(pid));
}

TEST(AgentProcess, ConcurrentStopsWriteOneLine) {
  CapturedStream out(STDOUT_FILENO);
  auto child = launch("exec sleep 60");
  const long pid = child->pid();
  AgentProcess agent(std::move(child));

  std::thread other([&] { agent.stop(); });
  agent.stop();
  other.join();

  EXPECT_FALSE(process_exists(pid));
  EXPECT_EQ(out.text(), stopping_line(pid));
}

}  // namespace
}  // namespace orvek::agent
