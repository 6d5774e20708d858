/*
 * Runs the readiness wait against listeners opened by the test itself, which therefore belong to
 * the same user, and against a port where nothing listens. Success must write one line to standard
 * output, a missed deadline one line to standard error.
 */
#include "agent/readiness.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <thread>

#include "test_support.h"

namespace orvek::agent {
namespace {

using orvek::testing::CapturedStream;
using orvek::testing::Listener;
using orvek::testing::socket_owners_hidden;
using orvek::testing::unused_port;
using namespace std::chrono_literals;

TEST(Readiness, ReportsReadyWhenSomethingAccepts) {
  if (socket_owners_hidden()) GTEST_SKIP() << "the socket table names no owner here";
  Listener listener;
  CapturedStream out(fileno(stdout));
  CapturedStream err(fileno(stderr));

  wait_until_ready({.port = listener.port(), .timeout = 5s, .poll_interval = 50ms});

  EXPECT_EQ(out.text(), "[agent] ready on 127.0.0.1:" + std::to_string(listener.port()) + "\n");
  EXPECT_EQ(err.text(), "");
}

TEST(Readiness, KeepsTryingUntilTheAgentListens) {
  if (socket_owners_hidden()) GTEST_SKIP() << "the socket table names no owner here";
  const auto port = unused_port();
  CapturedStream out(fileno(stdout));
  std::thread wait([&] { wait_until_ready({.port = port, .timeout = 10s, .poll_interval = 50ms}); });
  // At a 50 ms interval this leaves room for several failed passes, which must stay silent.
  std::this_thread::sleep_for(300ms);
  EXPECT_EQ(out.text(), "");

  // Opened on the port already being polled, so a later pass connects and ends the wait long
  // before its 10 s are over.
  Listener agent(port);
  wait.join();

  EXPECT_EQ(out.text(), "[agent] ready on 127.0.0.1:" + std::to_string(port) + "\n");
}

TEST(Readiness, ReportsTheDeadlineInWholeSeconds) {
  const auto port = unused_port();
  CapturedStream out(fileno(stdout));
  CapturedStream err(fileno(stderr));

  // The line prints the timeout cut to whole seconds: 1s gives "1s", and 1500 ms would give the
  // same.
  wait_until_ready({.port = port, .timeout = 1s, .poll_interval = 100ms});

  EXPECT_EQ(out.text(), "");
  EXPECT_EQ(err.text(), "[agent] did not become ready on 127.0.0.1:" + std::to_string(port) + " within 1s\n");
}

}  // namespace
}  // namespace orvek::agent
