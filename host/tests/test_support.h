#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

// Test support shared by the Linux and Windows unit tests; each platform implements the
// process, stream and socket parts (tests/posix, tests/windows).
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
  // Everything written so far, with "\n" line ends.
  std::string text() const;

 private:
  int fd_;
  int saved_;
  TempDir dir_;
};

// Sets or unsets an environment variable for the scope; the value is UTF-8.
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

// A loopback TCP listener on the given port, or on one of the system's choosing.
class Listener {
 public:
  explicit Listener(std::uint16_t port = 0);
  ~Listener();
  Listener(const Listener&) = delete;
  Listener& operator=(const Listener&) = delete;
  std::uint16_t port() const { return port_; }

 private:
  std::uintptr_t socket_;
  std::uint16_t port_;
};

// A loopback port nothing listens on (taken and released at once).
std::uint16_t unused_port();

void write_file(const std::filesystem::path& path, const std::string& content, bool executable = false);
std::string read_file(const std::filesystem::path& path);

// Polls until `done` holds or the timeout passes; returns the last answer.
bool eventually(const std::function<bool()>& done, std::chrono::milliseconds timeout);

// Still running. A process that ended counts as gone once its parent has let go of it
// (Linux: reaped; Windows: ended, whoever still holds a handle).
bool process_exists(long pid);

// No longer running, whether or not its parent has let go of it yet.
bool process_gone(long pid);

// The system's socket table cannot tell who holds a listener (Windows programs run under
// wine), so a listener of the tests' own user cannot be told apart from another user's.
bool socket_owners_hidden();

}  // namespace orvek::testing
