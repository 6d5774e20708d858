/*
 * Tries the connection probe and the listener lookup on real sockets, with a Listener for the
 * positive cases and an unused port for the negative ones.
 */
#include <gtest/gtest.h>

#include "platform/tcp.h"
#include "test_support.h"

namespace orvek::platform {
namespace {

using orvek::testing::Listener;
using orvek::testing::socket_owners_hidden;
using orvek::testing::unused_port;
using Kind = ListenerHolder::Kind;

TEST(Win32Tcp, ConnectsOnlyWhereSomethingListens) {
  Listener listener;
  EXPECT_TRUE(try_connect("127.0.0.1", listener.port()));
  EXPECT_FALSE(try_connect("127.0.0.1", unused_port()));
  // AI_NUMERICHOST makes getaddrinfo refuse a host name, so this fails before any connect although
  // the port is listening.
  EXPECT_FALSE(try_connect("not-a-literal-address", listener.port()));
}

// The socket table names the owning process; its user is the tests' own.
TEST(Win32Tcp, TellsTheHostsOwnListenerFromNobody) {
  if (socket_owners_hidden()) GTEST_SKIP() << "the socket table names no owner here";
  Listener listener;

  const auto held = loopback_listener_holder(listener.port());
  // With no matching row in the socket table, the lookup answers Nobody before it reads any user.
  const auto free = loopback_listener_holder(unused_port());

  ASSERT_TRUE(held.ok()) << held.error().message;
  EXPECT_EQ(held.value().kind, Kind::CurrentUser) << held.value().who;
  ASSERT_TRUE(free.ok()) << free.error().message;
  EXPECT_EQ(free.value().kind, Kind::Nobody);
}

}  // namespace
}  // namespace orvek::platform
