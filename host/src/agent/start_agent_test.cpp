/*
 * Starts the agent through `start_agent` with a fake Java that records how it was launched, then
 * checks that record, the host's own output and the returned handle. The fake writes its record
 * next to the archive, so a test waits for that file before it relies on the launch. The failure
 * tests expect a null handle and a single line on standard error.
 */
#include "agent/start_agent.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

#include "platform/paths.h"
#include "test_support.h"

namespace orvek::agent {
namespace {

using orvek::testing::CapturedStream;
using orvek::testing::eventually;
using orvek::testing::Listener;
using orvek::testing::process_exists;
using orvek::testing::read_file;
using orvek::testing::ScopedEnv;
using orvek::testing::socket_owners_hidden;
using orvek::testing::TempDir;
using orvek::testing::unused_port;
using orvek::testing::write_file;
using namespace std::chrono_literals;
namespace fs = std::filesystem;

const std::string JAVA(platform::java_executable_name());

// A `java` that is the fake agent, which records its arguments and environment.
void write_fake_java(const fs::path& path) {
  // `copy_file` creates no folders, so the parent has to exist first.
  fs::create_directories(path.parent_path());
  fs::copy_file(FAKE_AGENT, path);
}

struct Bundle {
  TempDir temp;
  // The space in the name would break the launch if paths were ever joined into one command line
  // and split again.
  fs::path dir() const { return temp.path() / "my bundle"; }
  fs::path java() const { return dir() / "agent" / "runtime" / "bin" / JAVA; }
  fs::path jar() const { return dir() / "agent" / "orvek-agent.jar"; }
  // No JAVA_HOME and a source folder that is never created keep the real machine's Java and
  // archive out of the search.
  AgentSearch search() const { return {.resource_dir = dir(), .java_home = {}, .source_dir = temp.path() / "src"}; }
  std::string launched() const { return read_file(jar().string() + ".launched"); }
};

TEST(StartAgent, LaunchesJavaWithArchiveAndPort) {
  Bundle bundle;
  write_fake_java(bundle.java());
  write_file(bundle.jar(), "");
  // The test holds the port itself, so the ready line does not depend on the fake agent opening
  // it.
  Listener agent_port;
  // Both variables are set in the test's own environment to values the agent must not receive, so
  // a leftover shows up in the record.
  ScopedEnv inherited("ORVEK_AGENT_PORT", "1234");
  ScopedEnv inherited_arenas("MALLOC_ARENA_MAX", "64");
  CapturedStream out(fileno(stdout));

  auto agent = start_agent(bundle.search(), {.port = agent_port.port(), .timeout = 5s, .poll_interval = 50ms});

  ASSERT_NE(agent, nullptr);
  // `start_agent` returns without waiting for the child to do its work, so the record may appear a
  // little later.
  ASSERT_TRUE(eventually([&] { return fs::exists(bundle.jar().string() + ".launched"); }, 10s));
  const auto launched = bundle.launched();
  // Paths with spaces arrive as single arguments; the inherited port is replaced, not doubled,
  // by the port the readiness wait probes, and the inherited arena count by the agent's own.
  EXPECT_NE(launched.find("arg=-jar\narg=" + bundle.jar().string() + "\n"), std::string::npos) << launched;
  EXPECT_NE(launched.find("env=ORVEK_AGENT_PORT=" + std::to_string(agent_port.port()) + "\n"), std::string::npos)
      << launched;
  // The agent runs in the archive's folder, not in the folder the test was started from.
  EXPECT_NE(launched.find("cwd=" + bundle.jar().parent_path().string() + "\n"), std::string::npos) << launched;
  EXPECT_EQ(launched.find("1234"), std::string::npos) << launched;
  EXPECT_NE(launched.find("env=MALLOC_ARENA_MAX=2\n"), std::string::npos) << launched;
  EXPECT_NE(launched.find("env=MALLOC_MMAP_THRESHOLD_=131072\n"), std::string::npos) << launched;
  EXPECT_EQ(launched.find("MALLOC_ARENA_MAX=64"), std::string::npos) << launched;

  const std::string launching = "[agent] launching: " + bundle.java().string() + " -jar " + bundle.jar().string() + "\n";
  // Where owners are hidden the wait refuses the listener, on standard error.
  const std::string ready =
      socket_owners_hidden() ? "" : "[agent] ready on 127.0.0.1:" + std::to_string(agent_port.port()) + "\n";
  // The ready line comes from a detached thread and may arrive after `start_agent` has returned,
  // so the text is polled until it matches exactly.
  ASSERT_TRUE(eventually([&] { return out.text() == launching + ready; }, 5s)) << out.text();

  // The 4 skips "pid=", and `stol` stops at the first character that is not a digit.
  const long pid = std::stol(launched.substr(launched.find("pid=") + 4));
  agent->stop();
  EXPECT_FALSE(process_exists(pid));
}

TEST(StartAgent, BareJavaIsFoundThroughPath) {
  Bundle bundle;
  write_file(bundle.jar(), "");
  // Placed outside the bundle, so the search ends at the bare name and the launch has to look it
  // up in PATH.
  write_fake_java(bundle.temp.path() / "path" / JAVA);
  ScopedEnv path("PATH", (bundle.temp.path() / "path").string());
  CapturedStream out(fileno(stdout));

  // With a timeout of zero the deadline has passed before the first pass: the wait tries no
  // connection and writes its failure to standard error, which leaves the captured output alone.
  auto agent = start_agent(bundle.search(), {.port = unused_port(), .timeout = 0s});

  ASSERT_NE(agent, nullptr);
  EXPECT_TRUE(eventually([&] { return fs::exists(bundle.jar().string() + ".launched"); }, 10s));
  EXPECT_TRUE(out.text().starts_with("[agent] launching: " + JAVA + " -jar " + bundle.jar().string() + "\n"))
      << out.text();
}

TEST(StartAgent, FailedLaunchIsReportedAfterTheLaunchingLine) {
  Bundle bundle;
  write_file(bundle.jar(), "");
  fs::create_directories(bundle.temp.path() / "empty");
  // PATH names a folder that exists but holds no launcher, so the search still succeeds with the
  // bare name and it is the launch that fails.
  ScopedEnv path("PATH", (bundle.temp.path() / "empty").string());
  CapturedStream out(fileno(stdout));
  CapturedStream err(fileno(stderr));

  // The default probe would wait 90 s, but a failed launch returns before the wait is started.
  auto agent = start_agent(bundle.search());

  EXPECT_EQ(agent, nullptr);
  EXPECT_EQ(out.text(), "[agent] launching: " + JAVA + " -jar " + bundle.jar().string() + "\n");
  // The reason is the system's own wording, which differs between systems.
  const auto error = err.text();
  const std::string failed = "[agent] Failed to start the Orvek agent (" + JAVA + "): ";
  EXPECT_TRUE(error.starts_with(failed) && error.size() > failed.size() + 1) << error;
  // One line break means one line: no readiness message follows the launch failure.
  EXPECT_EQ(std::count(error.begin(), error.end(), '\n'), 1) << error;
}

TEST(StartAgent, MissingArchiveLaunchesNothing) {
  Bundle bundle;
  // Java is present, so the missing archive alone must stop the start.
  write_fake_java(bundle.java());
  CapturedStream out(fileno(stdout));
  CapturedStream err(fileno(stderr));

  auto agent = start_agent(bundle.search());

  EXPECT_EQ(agent, nullptr);
  // The archive is checked before the launching line is written, so standard output stays empty.
  EXPECT_EQ(out.text(), "");
  const auto error = err.text();
  EXPECT_TRUE(error.starts_with("[agent] Could not locate orvek-agent.jar.")) << error;
  EXPECT_EQ(std::count(error.begin(), error.end(), '\n'), 1) << error;
}

}  // namespace
}  // namespace orvek::agent
