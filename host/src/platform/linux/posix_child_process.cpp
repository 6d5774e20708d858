#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string_view>

#include "platform/child_process.h"

extern char** environ;

namespace orvek::platform {
namespace {

class PosixChildProcess final : public ChildProcess {
 public:
  explicit PosixChildProcess(pid_t pid) : pid_(pid) {}

  long pid() const override { return pid_; }

  void terminate_and_wait() override {
    // ESRCH cannot happen before the wait below reaps the child; any other failure leaves
    // nothing better to do than wait.
    ::kill(pid_, SIGKILL);
    int status = 0;
    while (::waitpid(pid_, &status, 0) == -1 && errno == EINTR) {
    }
  }

 private:
  pid_t pid_;
};

// The inherited environment without `name`, then name=value.
std::vector<std::string> child_environment(const LaunchRequest& request) {
  std::vector<std::string> entries;
  const std::string prefix = request.environment_name + "=";
  const bool adds_variable = !request.environment_name.empty();
  for (char** entry = environ; *entry != nullptr; ++entry) {
    if (adds_variable && std::string_view(*entry).starts_with(prefix)) continue;
    entries.emplace_back(*entry);
  }
  if (adds_variable) entries.push_back(prefix + request.environment_value);
  return entries;
}

std::vector<char*> pointers_to(std::vector<std::string>& strings) {
  std::vector<char*> pointers;
  for (auto& text : strings) pointers.push_back(text.data());
  pointers.push_back(nullptr);
  return pointers;
}

// Signal state as a freshly started program expects it: GLib and the test runner
// change dispositions and masks of the host that exec would otherwise keep.
struct SpawnAttributes {
  posix_spawnattr_t attributes;
  int error;

  SpawnAttributes() : error(posix_spawnattr_init(&attributes)) {
    if (error != 0) return;
    sigset_t none;
    sigset_t defaults;
    sigemptyset(&none);
    sigemptyset(&defaults);
    for (int signal : {SIGINT, SIGTERM, SIGPIPE, SIGHUP, SIGCHLD}) sigaddset(&defaults, signal);
    if ((error = posix_spawnattr_setsigmask(&attributes, &none)) != 0) return;
    if ((error = posix_spawnattr_setsigdefault(&attributes, &defaults)) != 0) return;
    error = posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
  }
  ~SpawnAttributes() { posix_spawnattr_destroy(&attributes); }
  SpawnAttributes(const SpawnAttributes&) = delete;
  SpawnAttributes& operator=(const SpawnAttributes&) = delete;
};

}  // namespace

Result<std::unique_ptr<ChildProcess>> launch_child(const LaunchRequest& request) {
  const std::string program = request.program.string();
  std::vector<std::string> arguments{program};
  arguments.insert(arguments.end(), request.arguments.begin(), request.arguments.end());
  std::vector<std::string> environment = child_environment(request);
  std::vector<char*> argv = pointers_to(arguments);
  std::vector<char*> envp = pointers_to(environment);

  SpawnAttributes attributes;
  if (attributes.error != 0) return Error{std::strerror(attributes.error)};

  // A name without a slash is looked up on the host's PATH, like any shell would.
  const bool bare_name = program.find('/') == std::string::npos;
  pid_t pid = 0;
  const int error =
      bare_name ? posix_spawnp(&pid, program.c_str(), nullptr, &attributes.attributes, argv.data(), envp.data())
                : posix_spawn(&pid, program.c_str(), nullptr, &attributes.attributes, argv.data(), envp.data());
  if (error != 0) return Error{std::strerror(error)};
  return std::unique_ptr<ChildProcess>(std::make_unique<PosixChildProcess>(pid));
}

}  // namespace orvek::platform
