#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace orvek::testing {

// A fresh folder under the system's temp folder, removed with everything in it.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// Sends what the process writes to fd 1 or 2 into a file until `text()` is taken.
class CapturedStream {
 public:
  explicit CapturedStream(int fd);
  ~CapturedStream();
  CapturedStream(const CapturedStream&) = delete;
  CapturedStream& operator=(const CapturedStream&) = delete;
  std::string text() const;  // everything written so far

 private:
  int fd_;
  int saved_;
  TempDir dir_;
};

// Sets or unsets an environment variable for the scope.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, std::optional<std::string> value);
  ~ScopedEnv();
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  std::string name_;
  std::optional<std::string> saved_;
};

// A loopback TCP listener on a port of the system's choosing.
class Listener {
 public:
  Listener();
  ~Listener();
  Listener(const Listener&) = delete;
  Listener& operator=(const Listener&) = delete;
  std::uint16_t port() const { return port_; }

 private:
  int fd_;
  std::uint16_t port_;
};

// A TCP listener on an address and port held by a process running as another user, as a
// program of another local user may hold it (switching users needs root). The address is
// a literal IPv4 or IPv6 address.
class ListenerOfUser {
 public:
  ListenerOfUser(const std::string& address, std::uint16_t port, unsigned uid);
  ~ListenerOfUser();
  ListenerOfUser(const ListenerOfUser&) = delete;
  ListenerOfUser& operator=(const ListenerOfUser&) = delete;

 private:
  void end_process();
  long pid_ = -1;
};

// The user the tests let hold ports and files of "another user".
inline constexpr unsigned NOBODY_UID = 65534;

// A loopback port nothing listens on (taken and released at once).
std::uint16_t unused_port();

void write_file(const std::filesystem::path& path, const std::string& content, bool executable = false);
std::string read_file(const std::filesystem::path& path);

// Polls until `done` holds or the timeout passes; returns the last answer.
bool eventually(const std::function<bool()>& done, std::chrono::milliseconds timeout);

bool process_exists(long pid);

// Ended but not yet reaped by its parent.
bool is_zombie(long pid);

// No longer running: reaped, or a zombie waiting for whoever adopted it.
bool process_gone(long pid);

// A helper program run for one test (an X server, a message bus): standard output comes
// through a pipe, standard error is dropped; killed and reaped with the object.
class BackgroundProcess {
 public:
  explicit BackgroundProcess(std::vector<std::string> arguments);
  ~BackgroundProcess();
  BackgroundProcess(const BackgroundProcess&) = delete;
  BackgroundProcess& operator=(const BackgroundProcess&) = delete;

  // The first line it writes, without the line break, if one comes within the timeout.
  std::optional<std::string> first_line(std::chrono::milliseconds timeout);
  // Sends the signal and reaps the process.
  void kill(int signal);

 private:
  long pid_ = -1;
  int output_ = -1;
};

}  // namespace orvek::testing
