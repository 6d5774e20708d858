// The Debian package and the tar.gz as a user meets them: installed, started from the desktop's
// command with the real agent and runtime, and removed. Needs root (dpkg) and the packages named
// by ORVEK_DEB and ORVEK_TARBALL; tests/package/run.sh runs it under Xvfb.

#include <cstdio>
#include <cstdlib>
#include <sstream>

#include "window_fixture.h"
#include "x11_window.h"

namespace orvek::testing {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Standard output and exit status of a shell command.
struct CommandResult {
  int status;
  std::string out;
};

CommandResult run_command(const std::string& command) {
  CommandResult result{-1, {}};
  FILE* pipe = ::popen((command + " 2>&1").c_str(), "r");
  if (pipe == nullptr) return result;
  char buffer[4096];
  while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) result.out += buffer;
  const int status = ::pclose(pipe);
  result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return result;
}

// For the shell; the test's own paths hold no quote.
std::string quoted(const fs::path& path) {
  std::string text = "'";
  text.append(path.string()).append("'");
  return text;
}

// Installed for the object's lifetime; purged at the end whatever the test did in between.
class InstalledPackage {
 public:
  explicit InstalledPackage(const fs::path& deb) : install_(run_command("dpkg -i " + quoted(deb))) {}
  ~InstalledPackage() {
    if (run_command("dpkg-query -W orvek").status == 0) run_command("dpkg -P orvek");
  }
  const CommandResult& install() const { return install_; }

 private:
  CommandResult install_;
};

std::vector<fs::path> lines_as_paths(const std::string& text) {
  std::vector<fs::path> paths;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    if (!line.empty()) paths.emplace_back(line);
  }
  return paths;
}

// The host of an installed or unpacked copy, with a fresh home folder and the runtime told to
// fail outright (-Xshare:on) rather than start slowly when its class-data archive does not fit.
class PackageTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    const char* deb = std::getenv("ORVEK_DEB");
    const char* tarball = std::getenv("ORVEK_TARBALL");
    ASSERT_TRUE(deb != nullptr && tarball != nullptr) << "set ORVEK_DEB and ORVEK_TARBALL";
    deb_ = deb;
    tarball_ = tarball;
  }

  fs::path home() const { return profile(); }

  std::unique_ptr<RunningHost> start(const fs::path& executable) const {
    return launch_host(executable.string(), temp_.path(), std::getenv("DISPLAY"));
  }

  // The launching and ready lines of an agent in `dir`; the agent's own log shares the stream.
  void expect_ready(const RunningHost& host, const fs::path& dir) const {
    const std::string lines = "[agent] launching: " + (dir / "agent/runtime/bin/java").string() + " -jar " +
                              (dir / "agent/orvek-agent.jar").string() + "\n";
    EXPECT_TRUE(eventually([&] {
      const auto out = host.out();
      return out.find(lines) != std::string::npos && out.find("[agent] ready on 127.0.0.1:8090\n") != std::string::npos;
    }, 60s)) << host.out() << host.err();
  }

  // The window once the interface has reached the agent, kept as a picture: the picture read back
  // shows more than the starting screen, whose only mark sits in the middle.
  std::optional<TopLevelWindow> window_past_start(const std::string& picture) const {
    std::optional<TopLevelWindow> window;
    EXPECT_TRUE(eventually([&] { return (window = find_window("Orvek")).has_value(); }, 30s));
    if (!window) return window;
    fs::create_directories(SCREENSHOT_DIR);
    const fs::path file = fs::path(SCREENSHOT_DIR) / picture;
    const std::string capture = "import -window " + std::to_string(window->id) + " " + quoted(file);
    const std::string corner_spread = "convert " + quoted(file) + " -crop 400x300+0+0 -format '%[fx:standard_deviation>0]' info:";
    EXPECT_TRUE(eventually([&] {
      return run_command(capture).status == 0 && run_command(corner_spread).out == "1";
    }, 60s)) << "the window never got past the starting screen; see " << file;
    EXPECT_EQ(run_command("identify -format %wx%h " + quoted(file)).out, "1280x820");
    return window;
  }

  fs::path deb_;
  fs::path tarball_;
  // Java takes its home folder from the password file, so the agent is pointed at this one
  // through the XDG variable it honours.
  ScopedEnv home_{"HOME", profile().string()};
  ScopedEnv config_{"XDG_CONFIG_HOME", (profile() / ".config").string()};
  ScopedEnv share_{"JAVA_TOOL_OPTIONS", "-Xshare:on"};
};

TEST_F(PackageTest, InstallStartAndRemoveLeaveOnlyTheUsersData) {
  InstalledPackage package(deb_);
  ASSERT_EQ(package.install().status, 0) << package.install().out;
  const auto installed = lines_as_paths(run_command("dpkg -L orvek").out);
  ASSERT_FALSE(installed.empty());

  // The desktop entry starts `orvek` from the PATH; its window class is the entry's.
  EXPECT_EQ(run_command("command -v orvek").out, "/usr/bin/orvek\n");
  const auto entry = read_file("/usr/share/applications/orvek.desktop");
  EXPECT_NE(entry.find("\nExec=orvek\n"), std::string::npos) << entry;
  EXPECT_NE(entry.find("\nStartupWMClass=dev.orvek.desktop\n"), std::string::npos) << entry;
  for (const char* icon : {"scalable/apps/orvek.svg", "48x48/apps/orvek.png", "256x256/apps/orvek.png"}) {
    EXPECT_TRUE(fs::exists(fs::path("/usr/share/icons/hicolor") / icon)) << icon;
  }

  auto host = start("/usr/bin/orvek");
  expect_ready(*host, "/opt/orvek");
  const auto window = window_past_start("package-window.png");
  ASSERT_TRUE(window.has_value());
  const auto identity = window_identity(window->id);
  ASSERT_TRUE(identity.has_value());
  EXPECT_EQ(identity->class_name, "dev.orvek.desktop");
  EXPECT_EQ(identity->icon_size, 256) << "not the installed theme icon";

  // A registration of the user's, which removing the program must not touch.
  const std::string name = "package-test-" + std::to_string(::getpid());
  const auto registered = run_command(
      "curl -fsS -H 'Content-Type: application/json' -d '{\"name\":\"" + name +
      "\",\"bootstrapServers\":\"127.0.0.1:9092\",\"color\":\"\",\"securityProtocol\":\"PLAINTEXT\"}' "
      "http://127.0.0.1:8090/api/v1/clusters");
  EXPECT_EQ(registered.status, 0) << registered.out;
  ASSERT_TRUE(close_window(window->id));
  EXPECT_EQ(host->wait_for_exit(20s), std::optional<int>(0)) << host->err();

  const auto removed = run_command("dpkg -r orvek");
  ASSERT_EQ(removed.status, 0) << removed.out;
  for (const auto& path : installed) {
    if (fs::is_directory(fs::symlink_status(path))) continue;  // shared folders such as /usr/share
    EXPECT_FALSE(fs::exists(fs::symlink_status(path))) << path << " left behind";
  }
  EXPECT_FALSE(fs::exists("/opt/orvek"));

  const fs::path user_data[] = {home() / ".config/orvek/orvek-agent.key", home() / "data/dev.orvek.desktop"};
  for (const auto& path : user_data) EXPECT_TRUE(fs::exists(path)) << path << " went with the package";
  bool registration_kept = false;
  std::error_code ignored;  // a missing folder is reported by the check above
  for (const auto& file : fs::directory_iterator(home() / ".config/orvek", std::filesystem::directory_options{},
                                                  ignored)) {
    registration_kept = registration_kept || read_file(file.path()).find(name) != std::string::npos;
  }
  EXPECT_TRUE(registration_kept) << "the registration went with the package";

  // A purge says where the user's data is, and leaves it.
  const auto purged = run_command("dpkg -P orvek");
  EXPECT_EQ(purged.status, 0) << purged.out;
  EXPECT_NE(purged.out.find("~/.config/orvek"), std::string::npos) << purged.out;
  for (const auto& path : user_data) EXPECT_TRUE(fs::exists(path)) << path << " went with the purge";
}

TEST_F(PackageTest, UnpackedTarballRunsAnywhereWithItsClassArchive) {
  const fs::path elsewhere = temp_.path() / "some other place";
  fs::create_directories(elsewhere);
  ASSERT_EQ(run_command("tar -xzf " + quoted(tarball_) + " -C " + quoted(elsewhere)).status, 0);
  const auto unpacked = lines_as_paths(run_command("ls -d " + quoted(elsewhere) + "/orvek-*").out);
  ASSERT_EQ(unpacked.size(), 1u);
  const fs::path dir = unpacked.front();

  // SQLite's native library is loaded from the moved bundle, not unpacked from the jar on each start.
  const fs::path agent_temp = temp_.path() / "agent-temp";
  fs::create_directories(agent_temp);
  ScopedEnv agent_options{"JAVA_TOOL_OPTIONS", "-Xshare:on -Djava.io.tmpdir=" + agent_temp.string()};
  auto host = start(dir / "orvek");
  expect_ready(*host, dir);
  const auto window = window_past_start("tarball-window.png");
  ASSERT_TRUE(window.has_value());
  for (const auto& file : fs::directory_iterator(agent_temp)) {
    EXPECT_EQ(file.path().filename().string().find("sqlite"), std::string::npos) << file.path() << " was unpacked";
  }
  ASSERT_TRUE(close_window(window->id));
  EXPECT_EQ(host->wait_for_exit(20s), std::optional<int>(0)) << host->err();

  // Started as the host starts it, the moved copy takes the agent's own classes from that archive, not the jar.
  const auto traced = run_command("cd " + quoted(dir / "agent") + " && ORVEK_AGENT_PORT=8090 ORVEK_AGENT_DATA_DIR=" +
                                  quoted(temp_.path() / "traced-data") + " timeout 5 runtime/bin/java -Xlog:class+load -jar " +
                                  quoted(dir / "agent/orvek-agent.jar"));
  EXPECT_NE(traced.out.find("app.orvek.agent.Main source: shared objects file"), std::string::npos)
      << traced.out.substr(0, 4000);
}

}  // namespace
}  // namespace orvek::testing
