// The real executable in a window on the X server this test runs under (xvfb-run), with a
// fake `java` in a bundle laid out like an installed copy.

#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <thread>

#include "test_support.h"
#include "x11_window.h"

extern char** environ;

namespace orvek::testing {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// The host with its streams in files and a private profile.
class RunningHost {
 public:
  enum class Output { File, ClosedPipe };

  RunningHost(const fs::path& executable, const fs::path& dir, std::vector<std::string> environment,
              Output output = Output::File)
      : dir_(dir) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    int pipe_ends[2] = {-1, -1};
    if (output == Output::ClosedPipe && ::pipe(pipe_ends) == 0) {
      posix_spawn_file_actions_adddup2(&actions, pipe_ends[1], STDOUT_FILENO);
      posix_spawn_file_actions_addclose(&actions, pipe_ends[0]);
    } else {
      posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, (dir / "stdout").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    }
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, (dir / "stderr").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    std::vector<char*> envp;
    for (auto& entry : environment) envp.push_back(entry.data());
    envp.push_back(nullptr);
    std::string program = executable.string();
    char* argv[] = {program.data(), nullptr};
    if (posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv, envp.data()) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
    // Nobody reads: every write of the host to standard output meets a closed pipe.
    for (int end : pipe_ends) {
      if (end >= 0) ::close(end);
    }
  }

  ~RunningHost() {
    if (pid_ > 0 && !exit_status_) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
  }

  pid_t pid() const { return pid_; }
  std::string out() const { return read_file(dir_ / "stdout"); }
  std::string err() const { return read_file(dir_ / "stderr"); }

  // The exit status, once the host has ended within the timeout.
  std::optional<int> wait_for_exit(std::chrono::milliseconds timeout) {
    eventually([&] {
      int status = 0;
      if (::waitpid(pid_, &status, WNOHANG) == pid_) exit_status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
      return exit_status_.has_value();
    }, timeout);
    return exit_status_;
  }

 private:
  fs::path dir_;
  pid_t pid_ = -1;
  std::optional<int> exit_status_;
};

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

class WindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "run under xvfb-run";
    fs::create_directories(bundle());
    fs::copy_file(ORVEK_EXECUTABLE, bundle() / "orvek");
    write_file(bundle() / "agent/runtime/bin/java", std::string("#!/bin/sh\nexec '") + FAKE_AGENT + "' \"$@\"\n", true);
    write_file(jar(), "listen");
  }

  fs::path bundle() const { return temp_.path() / "bundle"; }
  fs::path jar() const { return bundle() / "agent/orvek-agent.jar"; }
  fs::path profile() const { return temp_.path() / "profile"; }

  std::vector<std::string> host_environment(std::optional<std::string> display) const {
    return environment_with({{"DISPLAY", std::move(display)},
                             {"WAYLAND_DISPLAY", std::nullopt},
                             {"JAVA_HOME", std::nullopt},
                             {"XDG_DATA_HOME", (profile() / "data").string()},
                             {"XDG_CACHE_HOME", (profile() / "cache").string()}});
  }

  std::unique_ptr<RunningHost> start_host(RunningHost::Output output = RunningHost::Output::File) const {
    return std::make_unique<RunningHost>(bundle() / "orvek", temp_.path(), host_environment(std::getenv("DISPLAY")),
                                         output);
  }

  long launched_agent_pid() const {
    const auto launched = read_file(jar().string() + ".launched");
    const auto pid = launched.find("pid=");
    return pid == std::string::npos ? -1 : std::stol(launched.substr(pid + 4));
  }

  std::string launching_and_ready() const {
    return "[agent] launching: " + (bundle() / "agent/runtime/bin/java").string() + " -jar " + jar().string() +
           "\n[agent] ready on 127.0.0.1:8090\n";
  }

  // Waits for the agent to be launched and reported ready; returns the agent's pid.
  long wait_for_ready_agent(const RunningHost& host) const {
    EXPECT_TRUE(eventually([&] { return host.out() == launching_and_ready(); }, 30s)) << host.out() << host.err();
    const auto launched = read_file(jar().string() + ".launched");
    EXPECT_NE(launched.find("env=ORVEK_AGENT_PORT=8090\n"), std::string::npos) << launched;
    return launched_agent_pid();
  }

  // The host ends normally, having stopped the agent with exactly the stopping line.
  void expect_orderly_exit(RunningHost& host, long agent_pid) const {
    const auto status = host.wait_for_exit(20s);
    ASSERT_TRUE(status.has_value()) << "host still running";
    EXPECT_EQ(*status, 0);
    EXPECT_EQ(host.out(), launching_and_ready() + "[agent] stopping (pid " + std::to_string(agent_pid) + ")\n");
    EXPECT_FALSE(process_exists(agent_pid));
  }

  TempDir temp_;
};

TEST_F(WindowTest, ShowsTheInterfaceRunsTheAgentAndStopsItWhenClosed) {
  auto host = start_host();
  ASSERT_GT(host->pid(), 0);
  const long agent_pid = wait_for_ready_agent(*host);

  // One top-level window titled "Orvek" at its initial inner size, shrinkable to 940 × 600.
  std::optional<TopLevelWindow> window;
  ASSERT_TRUE(eventually([&] { return (window = find_window("Orvek")).has_value(); }, 20s));
  EXPECT_EQ(window->width, 1280);
  EXPECT_EQ(window->height, 820);
  EXPECT_EQ(window->min_width, 940);
  EXPECT_EQ(window->min_height, 600);

  // The page reaches the agent from the web view's own origin.
  EXPECT_TRUE(eventually([&] {
    return read_file(jar().string() + ".requests").find("GET /actuator/health") != std::string::npos;
  }, 30s)) << "the page never asked the agent for its health";
  EXPECT_NE(read_file(jar().string() + ".requests").find("origin=orvek://localhost"), std::string::npos)
      << read_file(jar().string() + ".requests");

  // Wait for the page to paint (a blank window is one colour), then keep a picture of it.
  EXPECT_TRUE(eventually([&] { return shows_content(window->id); }, 30s)) << "the window shows nothing";
  std::this_thread::sleep_for(1s);  // fonts and late styles settle after the first paint
  fs::create_directories(SCREENSHOT_DIR);
  const std::string screenshot = std::string(SCREENSHOT_DIR) + "/window.png";
  EXPECT_EQ(std::system(("import -window " + std::to_string(window->id) + " '" + screenshot + "'").c_str()), 0);

  ASSERT_TRUE(close_window(window->id));
  expect_orderly_exit(*host, agent_pid);
  // The profile lives in the user's data folder, so local storage outlives the run.
  EXPECT_TRUE(fs::exists(profile() / "data/dev.orvek.desktop")) << "no persistent profile";
}

struct QuitSignal {
  const char* name;
  int signal;
};

constexpr QuitSignal QUIT_SIGNALS[] = {{"SIGTERM", SIGTERM}, {"SIGINT", SIGINT}};

TEST_F(WindowTest, QuitSignalsExitLikeClosingTheWindow) {
  for (const auto& quit : QUIT_SIGNALS) {
    SCOPED_TRACE(quit.name);
    fs::remove(jar().string() + ".launched");
    auto host = start_host();
    ASSERT_GT(host->pid(), 0);
    const long agent_pid = wait_for_ready_agent(*host);

    ASSERT_EQ(::kill(host->pid(), quit.signal), 0);

    expect_orderly_exit(*host, agent_pid);
  }
}

// Nothing but the exit handler ties the agent's life to the host's.
TEST_F(WindowTest, KilledHostLeavesTheAgentRunning) {
  auto host = start_host();
  ASSERT_GT(host->pid(), 0);
  const long agent_pid = wait_for_ready_agent(*host);

  ASSERT_EQ(::kill(host->pid(), SIGKILL), 0);
  ASSERT_TRUE(host->wait_for_exit(20s).has_value());

  EXPECT_TRUE(process_exists(agent_pid));
  EXPECT_EQ(host->out(), launching_and_ready());  // no stopping line
  if (agent_pid > 0) ::kill(static_cast<pid_t>(agent_pid), SIGKILL);
}

// The output lines are dropped, the host lives on and still stops the agent at exit.
TEST_F(WindowTest, ClosedStandardOutputDoesNotEndTheHost) {
  auto host = start_host(RunningHost::Output::ClosedPipe);
  ASSERT_GT(host->pid(), 0);
  ASSERT_TRUE(eventually([&] { return fs::exists(jar().string() + ".launched"); }, 30s)) << host->err();
  const long agent_pid = launched_agent_pid();
  std::this_thread::sleep_for(1s);  // past the launching and ready lines

  ASSERT_EQ(::kill(host->pid(), SIGTERM), 0);

  EXPECT_EQ(host->wait_for_exit(20s), std::optional<int>(0)) << host->err();
  EXPECT_FALSE(process_exists(agent_pid));
}

TEST_F(WindowTest, NoDisplayIsFatal) {
  RunningHost host(bundle() / "orvek", temp_.path(), host_environment(std::nullopt));
  ASSERT_GT(host.pid(), 0);

  const auto status = host.wait_for_exit(20s);

  ASSERT_TRUE(status.has_value());
  EXPECT_NE(*status, 0);
  EXPECT_TRUE(host.err().starts_with("error while building the Orvek desktop app")) << host.err();
  EXPECT_EQ(host.out(), "");  // no agent launched
  EXPECT_FALSE(fs::exists(jar().string() + ".launched"));
}

// The host variant whose page starts a download at once (an export's file), run with its own
// download folder.
class DownloadWindowTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    fs::copy_file(DOWNLOAD_PAGE_EXECUTABLE, bundle() / "orvek", fs::copy_options::overwrite_existing);
  }

  std::unique_ptr<RunningHost> start_with_download_folder(const fs::path& folder) const {
    write_file(profile() / "config/user-dirs.dirs", "XDG_DOWNLOAD_DIR=\"" + folder.string() + "\"\n");
    auto environment = host_environment(std::getenv("DISPLAY"));
    std::erase_if(environment, [](const std::string& entry) { return entry.starts_with("XDG_CONFIG_HOME="); });
    environment.push_back("XDG_CONFIG_HOME=" + (profile() / "config").string());
    return std::make_unique<RunningHost>(bundle() / "orvek", temp_.path(), environment);
  }

  static void expect_quits(RunningHost& host) {
    ASSERT_EQ(::kill(host.pid(), SIGTERM), 0);
    EXPECT_EQ(host.wait_for_exit(20s), std::optional<int>(0)) << host.err();
  }
};

TEST_F(DownloadWindowTest, DownloadLandsInTheDownloadFolderBesideAFileOfTheSameName) {
  const fs::path folder = temp_.path() / "Downloads";
  write_file(folder / "orders.ndjson", "an older file");
  auto host = start_with_download_folder(folder);
  ASSERT_GT(host->pid(), 0);

  const fs::path saved = folder / "orders (1).ndjson";
  EXPECT_TRUE(eventually([&] { return host->out().find("[download] saved " + saved.string() + "\n") != std::string::npos; },
                         30s)) << host->out() << host->err();
  EXPECT_EQ(read_file(saved), "{\"partition\":0,\"offset\":0,\"value\":\"aGVsbG8=\"}\n");
  EXPECT_EQ(read_file(folder / "orders.ndjson"), "an older file");
  expect_quits(*host);
}

TEST_F(DownloadWindowTest, DownloadThatCannotBeSavedIsReportedAndTheWindowStays) {
  // A folder that cannot be made, even by root: one of its parents is a file.
  write_file(temp_.path() / "blocker", "a file where a folder should be");
  const fs::path folder = temp_.path() / "blocker/Downloads";
  auto host = start_with_download_folder(folder);
  ASSERT_GT(host->pid(), 0);

  EXPECT_TRUE(eventually([&] { return host->err().find("[download] failed: the download folder " + folder.string()) !=
                                      std::string::npos; },
                         30s)) << host->out() << host->err();
  EXPECT_EQ(host->out().find("[download] saved"), std::string::npos);
  EXPECT_TRUE(find_window("Orvek").has_value());
  expect_quits(*host);
}

}  // namespace
}  // namespace orvek::testing
