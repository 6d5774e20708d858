// The real executable in a real window: start-up, lifecycle and exit, whatever ends them.

#include <signal.h>
#include <unistd.h>

#include <cstdlib>
#include <thread>

#include "app_config.h"
#include "window_fixture.h"
#include "x11_window.h"

namespace orvek::testing {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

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
  // Docks group it under the desktop entry's StartupWMClass, the application identifier.
  const auto identity = window_identity(window->id);
  ASSERT_TRUE(identity.has_value());
  EXPECT_EQ(identity->instance, "dev.orvek.desktop");
  EXPECT_EQ(identity->class_name, "dev.orvek.desktop");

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

  // Drawn without OpenGL: Mesa, the display's GL here, compiled no shader into the new profile's cache.
  std::size_t compiled_shaders = 0;
  if (const auto shaders = profile() / "cache/mesa_shader_cache"; fs::exists(shaders)) {
    for (const auto& entry : fs::recursive_directory_iterator(shaders)) {
      if (entry.is_regular_file() && entry.path().filename() != "index") ++compiled_shaders;
    }
  }
  EXPECT_EQ(compiled_shaders, 0u) << "the web view composited its page through OpenGL";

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
  auto host = launch_host("orvek", temp_.path(), ":" + *display);
  ASSERT_GT(host->pid(), 0);
  const long agent_pid = wait_for_ready_agent(*host);

  x_server.kill(SIGKILL);
  // A killed X server leaves its lock and socket behind for the next one to find.
  std::error_code ignored;
  fs::remove("/tmp/.X" + *display + "-lock", ignored);
  fs::remove("/tmp/.X11-unix/X" + *display, ignored);

  EXPECT_TRUE(eventually([&] { return process_gone(agent_pid); }, 2s)) << "agent outlived the display";
  const auto status = host->wait_for_exit(20s);
  ASSERT_TRUE(status.has_value()) << "host still running";
  EXPECT_NE(*status, 0);
  EXPECT_EQ(host->out(), launching_and_ready() + "[agent] stopping (pid " + std::to_string(agent_pid) + ")\n");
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
  auto first = launch_host("orvek", temp_.path() / "first", std::getenv("DISPLAY"));
  ASSERT_GT(first->pid(), 0);
  const long agent_pid = wait_for_ready_agent(*first);
  std::optional<TopLevelWindow> window;
  ASSERT_TRUE(eventually([&] { return (window = find_window("Orvek")).has_value(); }, 20s));
  CoveringWindow cover;
  ASSERT_TRUE(stacked_above(cover.id(), window->id));

  auto second = launch_host("orvek", temp_.path() / "second", std::getenv("DISPLAY"));

  EXPECT_EQ(second->wait_for_exit(20s), std::optional<int>(0));
  EXPECT_EQ(second->out(), "");  // nothing launched
  EXPECT_EQ(second->err(), "");
  EXPECT_TRUE(eventually([&] { return stacked_above(window->id, cover.id()); }, 5s)) << "first window not raised";
  EXPECT_EQ(launched_agent_pid(), agent_pid);
  ASSERT_TRUE(close_window(window->id));
  expect_orderly_exit(*first, agent_pid);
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

struct IconCase {
  const char* name;
  bool installed;  // an "orvek" icon in the user's icon theme, as the package puts one system-wide
  int size;        // the largest picture the window then carries
};

constexpr IconCase ICONS[] = {
    {"bundle run from anywhere: the interface's own icon", false, 48},
    {"installed: the theme's application icon", true, 256},
};

TEST_F(WindowTest, WindowCarriesTheApplicationIcon) {
  for (const auto& icon : ICONS) {
    SCOPED_TRACE(icon.name);
    const auto theme_icon = profile() / "data/icons/hicolor/256x256/apps/orvek.png";
    if (icon.installed) {
      fs::create_directories(theme_icon.parent_path());
      ASSERT_EQ(std::system(("convert -size 256x256 xc:'#23408e' '" + theme_icon.string() + "'").c_str()), 0);
    }
    auto host = start_host();
    const long agent_pid = wait_for_ready_agent(*host);
    std::optional<TopLevelWindow> window;
    ASSERT_TRUE(eventually([&] { return (window = find_window("Orvek")).has_value(); }, 20s));
    std::optional<WindowIdentity> identity;
    EXPECT_TRUE(eventually([&] { return (identity = window_identity(window->id)) && identity->icon_size > 0; }, 5s));
    EXPECT_EQ(identity->icon_size, icon.size);
    ASSERT_TRUE(close_window(window->id));
    expect_orderly_exit(*host, agent_pid);
  }
}

struct OptionCase {
  const char* name;
  std::vector<std::string> arguments;
  int status;
  std::string out;
  std::string err_start;
};

// Answered before any window or agent: they work without a display.
TEST_F(WindowTest, OptionsAreAnsweredWithoutADisplay) {
  const OptionCase cases[] = {
      {"version", {"--version"}, 0, "Orvek " + std::string(PRODUCT_VERSION) + "\n", ""},
      {"unknown option", {"--bogus"}, 2, "", "orvek: unknown argument '--bogus'\nUsage: orvek"},
  };
  for (const auto& option : cases) {
    SCOPED_TRACE(option.name);
    RunningHost host(bundle() / "orvek", temp_.path(), host_environment(std::nullopt), RunningHost::Output::File,
                     option.arguments);
    EXPECT_EQ(host.wait_for_exit(10s), std::optional<int>(option.status));
    EXPECT_EQ(host.out(), option.out);
    EXPECT_TRUE(host.err().starts_with(option.err_start)) << host.err();
    EXPECT_FALSE(fs::exists(jar().string() + ".launched"));
  }
}

// The host variant whose page downloads an export from the agent as soon as the agent answers,
// run with its own download folder.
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
  EXPECT_NE(agent_requests().find("GET /api/v1/downloads/a-ticket HTTP/1.1"), std::string::npos) << agent_requests();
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
