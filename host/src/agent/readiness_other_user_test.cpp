/*
 * Checks that the readiness wait refuses a port held by another user's process: the callback runs,
 * the reason goes to standard error and no ready line appears. It needs root, because only then
 * can the test start a listener under a different user.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include "agent/readiness.h"
#include "posix/posix_test_support.h"

namespace orvek::agent {
namespace {

using orvek::testing::CapturedStream;
using orvek::testing::ListenerOfUser;
using orvek::testing::NOBODY_UID;
using orvek::testing::unused_port;
using namespace std::chrono_literals;

// Another user's program on the port would be handed everything the interface sends.
TEST(Readiness, AnotherUsersListenerIsRefusedNotReady) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to listen as another user";
  const auto port = unused_port();
  ListenerOfUser squatter("127.0.0.1", port, NOBODY_UID);
  CapturedStream out(STDOUT_FILENO);
  CapturedStream err(STDERR_FILENO);
  // A plain bool is enough: the wait runs on this thread and calls back before it returns.
  bool refused = false;

  // The listener already holds the port, so the refusal comes on a pass that connects, well before
  // the timeout matters.
  wait_until_ready({.port = port, .timeout = 5s, .poll_interval = 50ms, .on_untrusted_listener = [&] { refused = true; }});

  EXPECT_TRUE(refused);
  EXPECT_EQ(out.text(), "");
  EXPECT_EQ(err.text(), "[agent] 127.0.0.1:" + std::to_string(port) +
                            " is held by a process of another user, nobody (uid 65534); Orvek exits rather than"
                            " let the interface talk to it\n");
}

}  // namespace
}  // namespace orvek::agent
