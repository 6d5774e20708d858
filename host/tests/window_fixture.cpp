#include "window_fixture.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>

extern char** environ;

namespace orvek::testing {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

RunningHost::RunningHost(const fs::path& executable, const fs::path& dir, std::vector<std::string> environment,
                         Output output, std::vector<std::string> arguments)
    : dir_(dir) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  int pipe_ends[2] = {-1, -1};
  const bool closed = output == Output::Closed || output == Output::AllClosed;
  if (output == Output::AllClosed) posix_spawn_file_actions_addclose(&actions, STDIN_FILENO);
  if (closed) {
    posix_spawn_file_actions_addclose(&actions, STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, STDERR_FILENO);
  } else if (output == Output::ClosedPipe && ::pipe(pipe_ends) == 0) {
    posix_spawn_file_actions_adddup2(&actions, pipe_ends[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipe_ends[0]);
  } else {
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, (dir / "stdout").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  }
  if (!closed) {
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, (dir / "stderr").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  }
  std::vector<char*> envp;
  for (auto& entry : environment) envp.push_back(entry.data());
  envp.push_back(nullptr);
  std::string program = executable.string();
  std::vector<char*> argv{program.data()};
  for (auto& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);
  if (posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv.data(), envp.data()) != 0) pid_ = -1;
  posix_spawn_file_actions_destroy(&actions);
  // Nobody reads: every write of the host to standard output meets a closed pipe.
  for (int end : pipe_ends) {
    if (end >= 0) ::close(end);
  }
}

RunningHost::~RunningHost() {
  if (pid_ > 0 && !exit_status_) {
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
  }
}

std::string RunningHost::out() const { return read_file(dir_ / "stdout"); }
std::string RunningHost::err() const { return read_file(dir_ / "stderr"); }

std::optional<int> RunningHost::wait_for_exit(std::chrono::milliseconds timeout) {
  eventually([&] {
    int status = 0;
    if (::waitpid(pid_, &status, WNOHANG) == pid_) exit_status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return exit_status_.has_value();
  }, timeout);
  return exit_status_;
}

namespace {

// The inherited environment with some variables replaced or removed.
std::vector<std::string> environment_with(const std::vector<std::pair<std::string, std::optional<std::string>>>& changes) {
  std::vector<std::string> entries;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    const std::string text = *entry;
    const bool changed = std::any_of(changes.begin(), changes.end(),
                                     [&](const auto& change) { return text.starts_with(change.first + "="); });
    if (!changed) entries.push_back(text);
  }
  for (const auto& [name, value] : changes) {
    if (value) entries.push_back(name + "=" + *value);
  }
  return entries;
}

}  // namespace

void WindowTest::SetUp() {
  ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "run under xvfb-run";
  fs::create_directories(bundle());
  fs::copy_file(ORVEK_EXECUTABLE, bundle() / "orvek");
  fs::copy_file(PROBE_EXECUTABLE, bundle() / "orvek-with-probe-page");
  write_file(bundle() / "agent/runtime/bin/java", std::string("#!/bin/sh\nexec '") + FAKE_AGENT + "' \"$@\"\n", true);
  write_file(jar(), "listen");
  // A session bus of the test's own, as every desktop session has one: the host finds
  // its first copy there, and never one of the developer's. It starts no services (the
  // accessibility bus, settings), which a test's single window does without.
  const fs::path bus_config = temp_.path() / "session-bus.conf";
  write_file(bus_config, R"(<busconfig>
  <type>session</type>
  <listen>unix:tmpdir=/tmp</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
)");
  bus_ = std::make_unique<BackgroundProcess>(std::vector<std::string>{
      "dbus-daemon", "--config-file=" + bus_config.string(), "--nofork", "--print-address=1"});
  bus_address_ = bus_->first_line(20s);
  ASSERT_TRUE(bus_address_.has_value()) << "no session bus";
}

void WindowTest::TearDown() {
  const long agent_pid = launched_agent_pid();
  if (agent_pid > 0 && !process_gone(agent_pid)) ::kill(static_cast<pid_t>(agent_pid), SIGKILL);
}

std::vector<std::string> WindowTest::host_environment(std::optional<std::string> display) const {
  return environment_with({{"DISPLAY", std::move(display)},
                           {"WAYLAND_DISPLAY", std::nullopt},
                           {"DBUS_SESSION_BUS_ADDRESS", bus_address_},
                           {"NO_AT_BRIDGE", "1"},  // the test's bus has no accessibility bus to offer
                           {"JAVA_HOME", std::nullopt},
                           {"XDG_DATA_HOME", (profile() / "data").string()},
                           {"XDG_CACHE_HOME", (profile() / "cache").string()}});
}

// Xvfb on these machines refuses about one X connection in a hundred (ECONNREFUSED; a bare
// XOpenDisplay loop against a lone Xvfb shows it too), and a host whose display connection
// is refused ends at once with status 1, having written at most the display error. Such a
// start says nothing about the host and is tried again, twice at most; any other early end
// is left for the test to see.
std::unique_ptr<RunningHost> WindowTest::launch_host(const std::string& executable, const fs::path& dir,
                                                     const std::string& display, RunningHost::Output output) const {
  constexpr int ATTEMPTS = 3;
  for (int attempt = 1;; ++attempt) {
    auto host = std::make_unique<RunningHost>(bundle() / executable, dir, host_environment(display), output);
    if (attempt == ATTEMPTS || host->pid() <= 0) return host;
    std::optional<int> status;
    // Past the display once the launching line is out; other starts are given a second.
    eventually([&] { return (status = host->wait_for_exit(0ms)).has_value() || !host->out().empty(); }, 1s);
    const auto err = host->err();
    const bool display_refused = status == 1 && host->out().empty() &&
                                 (err.empty() || err.starts_with("error while building the Orvek desktop app: cannot open display"));
    if (!display_refused) return host;
  }
}

std::unique_ptr<RunningHost> WindowTest::start_host(RunningHost::Output output) const {
  return launch_host("orvek", temp_.path(), std::getenv("DISPLAY"), output);
}

std::unique_ptr<RunningHost> WindowTest::start_probe_host() const {
  return launch_host("orvek-with-probe-page", temp_.path(), std::getenv("DISPLAY"));
}

std::string WindowTest::agent_requests() const { return read_file(jar().string() + ".requests"); }

std::size_t WindowTest::times_requested(const std::string& start) const {
  const auto requests = agent_requests();
  std::size_t count = 0;
  for (auto at = requests.find("GET " + start); at != std::string::npos; at = requests.find("GET " + start, at + 1)) {
    ++count;
  }
  return count;
}

long WindowTest::launched_agent_pid() const {
  const auto launched = read_file(jar().string() + ".launched");
  const auto pid = launched.find("pid=");
  return pid == std::string::npos ? -1 : std::stol(launched.substr(pid + 4));
}

std::string WindowTest::launching_and_ready() const {
  return "[agent] launching: " + (bundle() / "agent/runtime/bin/java").string() + " -jar " + jar().string() +
         "\n[agent] ready on 127.0.0.1:8090\n";
}

long WindowTest::wait_for_ready_agent(const RunningHost& host) const {
  EXPECT_TRUE(eventually([&] { return host.out() == launching_and_ready(); }, 30s)) << host.out() << host.err();
  const auto launched = read_file(jar().string() + ".launched");
  EXPECT_NE(launched.find("env=ORVEK_AGENT_PORT=8090\n"), std::string::npos) << launched;
  return launched_agent_pid();
}

void WindowTest::expect_orderly_exit(RunningHost& host, long agent_pid) const {
  const auto status = host.wait_for_exit(20s);
  ASSERT_TRUE(status.has_value()) << "host still running";
  EXPECT_EQ(*status, 0);
  EXPECT_EQ(host.out(), launching_and_ready() + "[agent] stopping (pid " + std::to_string(agent_pid) + ")\n");
  EXPECT_FALSE(process_exists(agent_pid));
}

}  // namespace orvek::testing
