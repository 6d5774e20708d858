#include "agent/readiness.h"

#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <thread>

#include "test_support.h"

namespace orvek::agent {
namespace {

using orvek::testing::CapturedStream;
using orvek::testing::Listener;
using orvek::testing::ListenerOfUser;
using orvek::testing::NOBODY_UID;
using orvek::testing::unused_port;
using namespace std::chrono_literals;

TEST(Readiness, ReportsReadyWhenSomethingAccepts) {
  Listener listener;
  CapturedStream out(STDOUT_FILENO);
  CapturedStream err(STDERR_FILENO);

  wait_until_ready({.port = listener.port(), .timeout = 5s, .poll_interval = 50ms});

  EXPECT_EQ(out.text(), "[agent] ready on 127.0.0.1:" + std::to_string(listener.port()) + "\n");
  EXPECT_EQ(err.text(), "");
}

TEST(Readiness, KeepsTryingUntilTheAgentListens) {
  const auto port = unused_port();
  CapturedStream out(STDOUT_FILENO);
  std::thread wait([&] { wait_until_ready({.port = port, .timeout = 10s, .poll_interval = 50ms}); });
  std::this_thread::sleep_for(300ms);
  EXPECT_EQ(out.text(), "");

  // Listen on the very port the wait probes.
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(port);
  ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  ASSERT_EQ(::listen(fd, 4), 0);
  wait.join();
  ::close(fd);

  EXPECT_EQ(out.text(), "[agent] ready on 127.0.0.1:" + std::to_string(port) + "\n");
}

// Another user's program on the port would be handed everything the interface sends.
TEST(Readiness, AnotherUsersListenerIsRefusedNotReady) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to listen as another user";
  const auto port = unused_port();
  ListenerOfUser squatter("127.0.0.1", port, NOBODY_UID);
  CapturedStream out(STDOUT_FILENO);
  CapturedStream err(STDERR_FILENO);
  bool refused = false;

  wait_until_ready({.port = port, .timeout = 5s, .poll_interval = 50ms, .on_untrusted_listener = [&] { refused = true; }});

  EXPECT_TRUE(refused);
  EXPECT_EQ(out.text(), "");
  EXPECT_EQ(err.text(), "[agent] 127.0.0.1:" + std::to_string(port) +
                            " is held by a process of another user, nobody (uid 65534); Orvek exits rather than"
                            " let the interface talk to it\n");
}

TEST(Readiness, ReportsTheDeadlineInWholeSeconds) {
  const auto port = unused_port();
  CapturedStream out(STDOUT_FILENO);
  CapturedStream err(STDERR_FILENO);

  wait_until_ready({.port = port, .timeout = 1s, .poll_interval = 100ms});

  EXPECT_EQ(out.text(), "");
  EXPECT_EQ(err.text(), "[agent] did not become ready on 127.0.0.1:" + std::to_string(port) + " within 1s\n");
}

}  // namespace
}  // namespace orvek::agent
