/*
 * Redirects streams and environment variables for a scope, opens loopback listeners, and starts
 * and reaps child processes for the Linux tests. Constructors acquire and destructors give back,
 * so clean-up also happens when a test returns early. Both classes that own a process set pid_ to
 * -1 once it is reaped, so a second clean-up cannot signal a pid the kernel has reused. Each hears
 * from its child through a pipe: one status byte from the listener, text from the helper.
 */
#include "posix/posix_test_support.h"

#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <arpa/inet.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>

extern char** environ;

namespace orvek::testing {

// The duplicate in saved_ keeps the original target open while fd_ points at the file.
CapturedStream::CapturedStream(int fd) : fd_(fd), saved_(::dup(fd)) {
  const int file = ::open((dir_.path() / "stream").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  ::dup2(file, fd_);
  ::close(file);
}

CapturedStream::~CapturedStream() {
  ::dup2(saved_, fd_);
  ::close(saved_);
}

std::string CapturedStream::text() const { return read_file(dir_.path() / "stream"); }

ScopedEnv::ScopedEnv(const char* name, std::optional<std::string> value) : name_(name) {
  // Copied before the change, because setenv and unsetenv may invalidate the pointer getenv
  // returned.
  if (const char* old = std::getenv(name)) saved_ = old;
  if (value) ::setenv(name, value->c_str(), 1);
  else ::unsetenv(name);
}

ScopedEnv::~ScopedEnv() {
  if (saved_) ::setenv(name_.c_str(), saved_->c_str(), 1);
  else ::unsetenv(name_.c_str());
}

Listener::Listener(std::uint16_t port) {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  socket_ = static_cast<std::uintptr_t>(fd);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(port);
  socklen_t length = sizeof address;
  // Port 0 lets the kernel pick a free port; getsockname then writes the real one back into
  // address.
  if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&address), length) != 0 || ::listen(fd, 16) != 0 ||
      ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    ::close(fd);
    throw std::runtime_error("cannot listen on loopback");
  }
  port_ = ntohs(address.sin_port);
}

Listener::~Listener() { ::close(static_cast<int>(socket_)); }

ListenerOfUser::ListenerOfUser(const std::string& address, std::uint16_t port, unsigned uid) {
  sockaddr_storage storage{};
  socklen_t length = 0;
  auto* v4 = reinterpret_cast<sockaddr_in*>(&storage);
  auto* v6 = reinterpret_cast<sockaddr_in6*>(&storage);
  if (inet_pton(AF_INET, address.c_str(), &v4->sin_addr) == 1) {
    v4->sin_family = AF_INET;
    v4->sin_port = htons(port);
    length = sizeof *v4;
  } else if (inet_pton(AF_INET6, address.c_str(), &v6->sin6_addr) == 1) {
    v6->sin6_family = AF_INET6;
    v6->sin6_port = htons(port);
    length = sizeof *v6;
  } else {
    throw std::runtime_error("not a literal address: " + address);
  }
  int ready[2];
  if (::pipe2(ready, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
  const pid_t pid = ::fork();
  if (pid == 0) {
    // System calls only, and the raw ones for the user switch: they act on this one thread,
    // which after the fork is the whole process.
    ::close(ready[0]);
    // Groups go first and the user last: once root is given up, the process may no longer change
    // its groups.
    int ok = ::syscall(SYS_setgroups, 0, nullptr) == 0 && ::syscall(SYS_setresgid, uid, uid, uid) == 0 &&
             ::syscall(SYS_setresuid, uid, uid, uid) == 0;
    // Created after the switch, so the socket belongs to uid rather than root.
    const int fd = ::socket(storage.ss_family, SOCK_STREAM, 0);
    const int yes = 1;
    ok = ok && fd >= 0 && ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes) == 0 &&
         ::bind(fd, reinterpret_cast<sockaddr*>(&storage), length) == 0 && ::listen(fd, 16) == 0;
    const char answer = ok ? '1' : '0';
    (void)!::write(ready[1], &answer, 1);
    while (ok) ::pause();
    ::_exit(1);
  }
  ::close(ready[1]);
  char answer = '0';
  // With the parent's write end closed, a child that dies without answering gives end of file
  // instead of blocking the read.
  const bool listening = pid > 0 && ::read(ready[0], &answer, 1) == 1 && answer == '1';
  ::close(ready[0]);
  // Set before the throw, since a throwing constructor skips the destructor and end_process must
  // find the child; a failed fork's -1 makes it a no-op.
  pid_ = pid;
  if (!listening) {
    end_process();
    throw std::runtime_error("cannot listen on " + address + " as uid " + std::to_string(uid));
  }
}

ListenerOfUser::~ListenerOfUser() { end_process(); }

void ListenerOfUser::end_process() {
  if (pid_ <= 0) return;
  ::kill(static_cast<pid_t>(pid_), SIGKILL);
  ::waitpid(static_cast<pid_t>(pid_), nullptr, 0);
  pid_ = -1;
}

// Signal 0 only probes. A failure other than ESRCH, such as EPERM for another user's process,
// still means the pid exists.
bool process_exists(long pid) { return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH; }

bool is_zombie(long pid) {
  // The state follows the command name, which is in parentheses and may hold spaces.
  const std::string stat = read_file("/proc/" + std::to_string(pid) + "/stat");
  // Searched from the end because the name may itself hold a parenthesis: in "7 (a) b) Z 1" the
  // last one precedes the state.
  const auto name_end = stat.rfind(')');
  return name_end != std::string::npos && stat.compare(name_end, 4, ") Z ") == 0;
}

bool process_gone(long pid) { return !process_exists(pid) || is_zombie(pid); }

bool socket_owners_hidden() { return false; }

BackgroundProcess::BackgroundProcess(std::vector<std::string> arguments) {
  int pipe_ends[2];
  if (::pipe2(pipe_ends, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipe_ends[1], STDOUT_FILENO);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  std::vector<char*> argv;
  for (auto& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);
  pid_t pid = -1;
  const int error = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(pipe_ends[1]);
  output_ = pipe_ends[0];
  if (error != 0) throw std::runtime_error("cannot start " + arguments.front());
  pid_ = pid;
}

BackgroundProcess::~BackgroundProcess() {
  kill(SIGKILL);
  ::close(output_);
}

std::optional<std::string> BackgroundProcess::first_line(std::chrono::milliseconds timeout) {
  // One deadline for the whole call, so output arriving in pieces cannot extend the timeout.
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  std::string text;
  while (text.find('\n') == std::string::npos) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    pollfd readable{output_, POLLIN, 0};
    if (left.count() <= 0 || ::poll(&readable, 1, static_cast<int>(left.count())) <= 0) return std::nullopt;
    char buffer[256];
    const ssize_t got = ::read(output_, buffer, sizeof buffer);
    if (got <= 0) return std::nullopt;
    text.append(buffer, static_cast<std::size_t>(got));
  }
  // Bytes read past the line break are dropped, so a later call does not return them.
  return text.substr(0, text.find('\n'));
}

// Waits without a limit, so the signal must be one that ends the process.
void BackgroundProcess::kill(int signal) {
  if (pid_ <= 0) return;
  ::kill(static_cast<pid_t>(pid_), signal);
  ::waitpid(static_cast<pid_t>(pid_), nullptr, 0);
  pid_ = -1;
}

}  // namespace orvek::testing
