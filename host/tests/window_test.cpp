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
  // Files; standard output a pipe nobody reads; or closed streams as a desktop launcher may
  // leave them (`>&- 2>&-`, and standard input too).
  enum class Output { File, ClosedPipe, Closed, AllClosed };

  RunningHost(const fs::path& executable, const fs::path& dir, std::vector<std::string> environment,
              Output output = Output::File)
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
    fs::copy_file(PROBE_EXECUTABLE, bundle() / "orvek-with-probe-page");
    write_file(bundle() / "agent/runtime/bin/java", std::string("#!/bin/sh\nexec '") + FAKE_AGENT + "' \"$@\"\n", true);
    write_file(jar(), "listen");
    // A session bus of the test's own, as every desktop session has one: the host finds
    // its first copy there, and never one of the developer's.
    bus_ = std::make_unique<BackgroundProcess>(
        std::vector<std::string>{"dbus-daemon", "--session", "--nofork", "--print-address=1"});
    bus_address_ = bus_->first_line(20s);
    ASSERT_TRUE(bus_address_.has_value()) << "no session bus";
  }

  fs::path bundle() const { return temp_.path() / "bundle"; }
  fs::path jar() const { return bundle() / "agent/orvek-agent.jar"; }
  fs::path profile() const { return temp_.path() / "profile"; }

  std::vector<std::string> host_environment(std::optional<std::string> display) const {
    return environment_with({{"DISPLAY", std::move(display)},
                             {"WAYLAND_DISPLAY", std::nullopt},
                             {"DBUS_SESSION_BUS_ADDRESS", bus_address_},
                             {"JAVA_HOME", std::nullopt},
                             {"XDG_DATA_HOME", (profile() / "data").string()},
                             {"XDG_CACHE_HOME", (profile() / "cache").string()}});
  }

  std::unique_ptr<RunningHost> start_host(RunningHost::Output output = RunningHost::Output::File) const {
    return std::make_unique<RunningHost>(bundle() / "orvek", temp_.path(), host_environment(std::getenv("DISPLAY")),
                                         output);
  }

  // The same host around the probe page, which reports what it sees to the fake agent.
  std::unique_ptr<RunningHost> start_probe_host() const {
    return std::make_unique<RunningHost>(bundle() / "orvek-with-probe-page", temp_.path(),
                                         host_environment(std::getenv("DISPLAY")));
  }

  std::string agent_requests() const { return read_file(jar().string() + ".requests"); }

  bool page_reported(const std::string& target) const { return times_requested(target + " ") > 0; }

  // How often the agent was asked for a target beginning with `start`.
  std::size_t times_requested(const std::string& start) const {
    const auto requests = agent_requests();
    std::size_t count = 0;
    for (auto at = requests.find("GET " + start); at != std::string::npos; at = requests.find("GET " + start, at + 1)) {
      ++count;
    }
    return count;
  }

  // A failed test must not leave its agent holding the port for the next one.
  void TearDown() override {
    const long agent_pid = launched_agent_pid();
    if (agent_pid > 0 && !process_gone(agent_pid)) ::kill(static_cast<pid_t>(agent_pid), SIGKILL);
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
  std::unique_ptr<BackgroundProcess> bus_;
  std::optional<std::string> bus_address_;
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

// No exit handler runs, yet the agent does not outlive the host.
TEST_F(WindowTest, KilledHostTakesTheAgentWithIt) {
  auto host = start_host();
  ASSERT_GT(host->pid(), 0);
  const long agent_pid = wait_for_ready_agent(*host);

  ASSERT_EQ(::kill(host->pid(), SIGKILL), 0);
  ASSERT_TRUE(host->wait_for_exit(20s).has_value());

  EXPECT_TRUE(eventually([&] { return process_gone(agent_pid); }, 2s)) << "agent outlived its host";
  EXPECT_EQ(host->out(), launching_and_ready());  // no stopping line
}

// The X server ends under a running host (logout, a dropped remote display).
TEST_F(WindowTest, LostDisplayStopsTheAgent) {
  BackgroundProcess x_server({"Xvfb", "-displayfd", "1", "-nolisten", "tcp", "-screen", "0", "1600x1000x24"});
  const auto display = x_server.first_line(20s);
  ASSERT_TRUE(display.has_value()) << "no private X server";
  RunningHost host(bundle() / "orvek", temp_.path(), host_environment(":" + *display));
  ASSERT_GT(host.pid(), 0);
  const long agent_pid = wait_for_ready_agent(host);

  x_server.kill(SIGKILL);

  EXPECT_TRUE(eventually([&] { return process_gone(agent_pid); }, 2s)) << "agent outlived the display";
  const auto status = host.wait_for_exit(20s);
  ASSERT_TRUE(status.has_value()) << "host still running";
  EXPECT_NE(*status, 0);
  EXPECT_EQ(host.out(), launching_and_ready() + "[agent] stopping (pid " + std::to_string(agent_pid) + ")\n");
}

// Another user's program on the agent port would get every secret the interface sends:
// the host exits instead of reporting ready.
TEST_F(WindowTest, AgentPortHeldByAnotherUserIsFatal) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to listen as another user";
  ListenerOfUser squatter("127.0.0.1", 8090, NOBODY_UID);
  auto host = start_host();
  ASSERT_GT(host->pid(), 0);

  const auto status = host->wait_for_exit(30s);

  ASSERT_TRUE(status.has_value()) << "host still running: " << host->out();
  EXPECT_EQ(*status, 1);
  const long agent_pid = launched_agent_pid();
  EXPECT_NE(host->err().find("[agent] 127.0.0.1:8090 is held by a process of another user, nobody (uid 65534); "
                             "Orvek exits rather than let the interface talk to it\n"),
            std::string::npos)
      << host->err();
  EXPECT_EQ(host->out(), "[agent] launching: " + (bundle() / "agent/runtime/bin/java").string() + " -jar " +
                             jar().string() + "\n[agent] stopping (pid " + std::to_string(agent_pid) + ")\n");
  EXPECT_TRUE(process_gone(agent_pid));
}

// A second launch brings the first copy's window forward and ends, without an agent of its own.
TEST_F(WindowTest, SecondLaunchRaisesTheFirstWindowAndExits) {
  fs::create_directories(temp_.path() / "first");
  fs::create_directories(temp_.path() / "second");
  RunningHost first(bundle() / "orvek", temp_.path() / "first", host_environment(std::getenv("DISPLAY")));
  ASSERT_GT(first.pid(), 0);
  const long agent_pid = wait_for_ready_agent(first);
  std::optional<TopLevelWindow> window;
  ASSERT_TRUE(eventually([&] { return (window = find_window("Orvek")).has_value(); }, 20s));
  CoveringWindow cover;
  ASSERT_TRUE(stacked_above(cover.id(), window->id));

  RunningHost second(bundle() / "orvek", temp_.path() / "second", host_environment(std::getenv("DISPLAY")));

  EXPECT_EQ(second.wait_for_exit(20s), std::optional<int>(0));
  EXPECT_EQ(second.out(), "");  // nothing launched
  EXPECT_EQ(second.err(), "");
  EXPECT_TRUE(eventually([&] { return stacked_above(window->id, cover.id()); }, 5s)) << "first window not raised";
  EXPECT_EQ(launched_agent_pid(), agent_pid);
  ASSERT_TRUE(close_window(window->id));
  expect_orderly_exit(first, agent_pid);
}

struct ReportedCase {
  const char* what;
  const char* report;
};

// Paths of the probe page's asset requests, as it reports them.
constexpr ReportedCase STRAY_PERCENT_PATHS[] = {
    {"/100%", "/probe/asset?path=%2F100%25&answer=document"},
    {"/?q=%zz", "/probe/asset?path=%2F%3Fq%3D%25zz&answer=document"},
    {"/clusters/%zz", "/probe/asset?path=%2Fclusters%2F%25zz&answer=document"},
};

// A "%" that starts no escape reaches the asset fallback (the document) instead of an error.
TEST_F(WindowTest, StrayPercentSignsFallBackToTheDocument) {
  auto host = start_probe_host();
  ASSERT_GT(host->pid(), 0);
  const long agent_pid = wait_for_ready_agent(*host);

  EXPECT_TRUE(eventually([&] { return times_requested("/probe/asset?") == std::size(STRAY_PERCENT_PATHS); }, 30s))
      << agent_requests();
  for (const auto& path : STRAY_PERCENT_PATHS) {
    SCOPED_TRACE(path.what);
    EXPECT_TRUE(page_reported(path.report)) << agent_requests();
  }

  std::optional<TopLevelWindow> window;
  ASSERT_TRUE(eventually([&] { return (window = find_window("Orvek")).has_value(); }, 20s));
  ASSERT_TRUE(close_window(window->id));
  expect_orderly_exit(*host, agent_pid);
}

struct ForeignDrop {
  const char* what;
  bool file;           // a file of the test's, else a link to the fake agent
  const char* opened;  // what the agent is asked for once the view has opened the drop
};

constexpr ForeignDrop FOREIGN_DROPS[] = {
    {"a file from a file manager", true, "/probe/dropped-page-opened"},
    {"a link from a browser", false, "/probe/dropped-link-opened"},
};

// Files and links from other programs would replace the interface; drags inside the page
// must keep working.
TEST_F(WindowTest, ForeignDropsCannotReplaceThePageWhileInPageDragsWork) {
  const fs::path dropped_page = temp_.path() / "dropped.html";
  write_file(dropped_page, "<!doctype html><img src=\"http://127.0.0.1:8090/probe/dropped-page-opened\">");
  auto host = start_probe_host();
  ASSERT_GT(host->pid(), 0);
  const long agent_pid = wait_for_ready_agent(*host);
  std::optional<TopLevelWindow> window;
  ASSERT_TRUE(eventually([&] { return (window = find_window("Orvek")).has_value(); }, 20s));
  ASSERT_TRUE(eventually([&] { return page_reported("/probe/ready"); }, 30s)) << agent_requests();
  const auto card_drops = [&] { return times_requested("/probe/drop?data=card "); };

  for (const auto& drop : FOREIGN_DROPS) {
    SCOPED_TRACE(drop.what);
    const std::string address =
        drop.file ? "file://" + dropped_page.string() : std::string("http://127.0.0.1:8090") + drop.opened;
    BackgroundProcess source({DRAG_SOURCE, address});
    std::optional<TopLevelWindow> source_window;
    ASSERT_TRUE(eventually([&] { return (source_window = find_window("Drag source")).has_value(); }, 20s));
    ASSERT_TRUE(drag_with_pointer({source_window->id, 100, 100}, {window->id, 640, 500}));

    // The page is still there: the card dragged onto the tray arrives.
    const auto drops_before = card_drops();
    ASSERT_TRUE(drag_with_pointer({window->id, 180, 140}, {window->id, 620, 180}));
    EXPECT_TRUE(eventually([&] { return card_drops() == drops_before + 1; }, 10s)) << agent_requests();
    EXPECT_FALSE(page_reported(drop.opened)) << "the view opened " << address;
  }

  ASSERT_TRUE(close_window(window->id));
  expect_orderly_exit(*host, agent_pid);
}

struct StreamCase {
  const char* name;
  RunningHost::Output output;
};

constexpr StreamCase MISSING_STREAMS[] = {
    {"standard output a pipe nobody reads", RunningHost::Output::ClosedPipe},
    {">&- 2>&-", RunningHost::Output::Closed},
    {"<&- >&- 2>&-", RunningHost::Output::AllClosed},
};

// The output lines are dropped, the host lives on and still stops the agent at exit.
TEST_F(WindowTest, MissingStandardStreamsDoNotHoldUpTheExit) {
  for (const auto& streams : MISSING_STREAMS) {
    SCOPED_TRACE(streams.name);
    fs::remove(jar().string() + ".launched");
    auto host = start_host(streams.output);
    ASSERT_GT(host->pid(), 0);
    ASSERT_TRUE(eventually([&] { return fs::exists(jar().string() + ".launched"); }, 30s)) << host->err();
    const long agent_pid = launched_agent_pid();
    EXPECT_TRUE(eventually([&] { return find_window("Orvek").has_value(); }, 20s)) << "no window";
    std::this_thread::sleep_for(1s);  // past the launching and ready lines

    ASSERT_EQ(::kill(host->pid(), SIGTERM), 0);

    EXPECT_EQ(host->wait_for_exit(20s), std::optional<int>(0)) << host->err();
    EXPECT_TRUE(process_gone(agent_pid));
  }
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

}  // namespace
}  // namespace orvek::testing
