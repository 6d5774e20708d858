#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "test_support.h"

// Test support that only the Linux tests need: other users, zombies, helper programs.
namespace orvek::testing {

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

// Ended but not yet reaped by its parent.
bool is_zombie(long pid);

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
