#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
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

// The inherited environment without the added names, then each name=value.
std::vector<std::string> child_environment(const LaunchRequest& request) {
  std::vector<std::string> entries;
  const auto replaced = [&](std::string_view entry) {
    return std::ranges::any_of(request.environment,
                               [&](const auto& added) { return entry.starts_with(added.first + "="); });
  };
  for (char** entry = environ; *entry != nullptr; ++entry) {
    if (!replaced(*entry)) entries.emplace_back(*entry);
  }
  for (const auto& [name, value] : request.environment) entries.push_back(name + "=" + value);
  return entries;
}

std::vector<char*> pointers_to(std::vector<std::string>& strings) {
  std::vector<char*> pointers;
  for (auto& text : strings) pointers.push_back(text.data());
  pointers.push_back(nullptr);
  return pointers;
}

// The files exec tries in turn: a path as it is; a bare name in each PATH folder, like any
// shell (an empty entry is the current folder, an unset PATH the system's default).
std::vector<std::string> program_candidates(const std::string& program) {
  if (program.find('/') != std::string::npos) return {program};
  const char* path = std::getenv("PATH");
  const std::string_view folders = path != nullptr ? path : "/bin:/usr/bin";
  std::vector<std::string> candidates;
  std::size_t start = 0;
  while (start <= folders.size()) {
    std::size_t end = folders.find(':', start);
    if (end == std::string_view::npos) end = folders.size();
    const auto folder = folders.substr(start, end - start);
    candidates.push_back(folder.empty() ? program : std::string(folder) + "/" + program);
    start = end + 1;
  }
  return candidates;
}

// Runs in the forked child, which may only make system calls: the host's other threads
// held locks (the allocator's among them) in whatever state the fork copied them.
[[noreturn]] void exec_child(pid_t parent, const char* working_dir, const std::vector<char*>& candidates,
                             char* const* argv, char* const* envp, int report) {
  // Ended by the kernel with the host, however the host ends (a crash, SIGKILL). The
  // request is bound to the thread that forked: the event-loop thread, which lives as
  // long as the host.
  ::prctl(PR_SET_PDEATHSIG, SIGKILL);
  // The host may have ended before the request took hold; then nothing will send it.
  if (::getppid() != parent) ::_exit(127);

  // Signal state as a freshly started program expects it: GLib and the test runner change
  // dispositions and masks that exec would otherwise keep.
  struct sigaction defaults {};
  defaults.sa_handler = SIG_DFL;
  for (int signal : {SIGINT, SIGTERM, SIGPIPE, SIGHUP, SIGCHLD}) ::sigaction(signal, &defaults, nullptr);
  sigset_t none;
  sigemptyset(&none);
  ::sigprocmask(SIG_SETMASK, &none, nullptr);

  if (working_dir != nullptr && ::chdir(working_dir) != 0) {
    const int error = errno;
    (void)!::write(report, &error, sizeof error);  // as below: nothing else can be done
    ::_exit(127);
  }

  // The program search's usual rules: a missing file tries the next folder, a refused one
  // is remembered, anything else ends the search.
  int error = ENOENT;
  bool refused = false;
  for (char* candidate : candidates) {
    if (candidate == nullptr) break;
    ::execve(candidate, argv, envp);
    if (errno == EACCES) {
      refused = true;
    } else if (errno != ENOENT && errno != ENOTDIR) {
      error = errno;
      break;
    }
  }
  if (error == ENOENT && refused) error = EACCES;
  // The parent reads the reason from the pipe; nothing else can be done if it cannot.
  (void)!::write(report, &error, sizeof error);
  ::_exit(127);
}

}  // namespace

Result<std::unique_ptr<ChildProcess>> launch_child(const LaunchRequest& request) {
  const std::string program = request.program.string();
  std::vector<std::string> arguments{program};
  arguments.insert(arguments.end(), request.arguments.begin(), request.arguments.end());
  std::vector<std::string> environment = child_environment(request);
  std::vector<std::string> candidates = program_candidates(program);
  std::vector<char*> argv = pointers_to(arguments);
  std::vector<char*> envp = pointers_to(environment);
  std::vector<char*> candidate_pointers = pointers_to(candidates);
  const std::string working_dir = request.working_dir.string();

  // Closed by a successful exec, so the parent reads either nothing or the child's errno.
  int report[2];
  if (::pipe2(report, O_CLOEXEC) != 0) return Error{std::strerror(errno)};
  const pid_t parent = ::getpid();
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::close(report[0]);
    exec_child(parent, working_dir.empty() ? nullptr : working_dir.c_str(), candidate_pointers, argv.data(),
               envp.data(), report[1]);
  }
  const int fork_error = errno;
  ::close(report[1]);
  if (pid < 0) {
    ::close(report[0]);
    return Error{std::strerror(fork_error)};
  }

  int exec_error = 0;
  ssize_t got = 0;
  while ((got = ::read(report[0], &exec_error, sizeof exec_error)) == -1 && errno == EINTR) {
  }
  ::close(report[0]);
  if (got == sizeof exec_error) {
    while (::waitpid(pid, nullptr, 0) == -1 && errno == EINTR) {
    }
    return Error{std::strerror(exec_error)};
  }
  return std::unique_ptr<ChildProcess>(std::make_unique<PosixChildProcess>(pid));
}

}  // namespace orvek::platform
