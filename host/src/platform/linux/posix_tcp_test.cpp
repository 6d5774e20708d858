/*
 * Runs a table of listener addresses through loopback_listener_holder and checks whose listener it
 * reports for a connection to 127.0.0.1. Each row takes an unused port, starts a listener there as
 * root or as another user, or starts none, and compares the kind found. The listener lives until
 * its row ends, so it is still there during the lookup.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <optional>

#include "platform/tcp.h"
#include "posix/posix_test_support.h"

namespace orvek::platform {
namespace {

using orvek::testing::ListenerOfUser;
using orvek::testing::NOBODY_UID;
using orvek::testing::unused_port;
using Kind = ListenerHolder::Kind;

struct HolderCase {
  const char* address;  // where the listener is bound; null for no listener at all
  bool own_user;
  Kind expected;
};

constexpr HolderCase HOLDER_CASES[] = {
    {"127.0.0.1", true, Kind::CurrentUser},
    {"127.0.0.1", false, Kind::OtherUser},
    {"0.0.0.0", false, Kind::OtherUser},
    {"::", false, Kind::OtherUser},  // dual-stack: takes 127.0.0.1 too
    {"::ffff:127.0.0.1", false, Kind::OtherUser},
    {"127.0.0.2", false, Kind::Nobody},  // cannot take a connection to 127.0.0.1
    {"::1", false, Kind::Nobody},
    {nullptr, true, Kind::Nobody},
};

TEST(ListenerHolder, TellsWhoseListenerAConnectionTo127001Reaches) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to listen as another user";
  for (const auto& c : HOLDER_CASES) {
    SCOPED_TRACE(c.address != nullptr ? c.address : "no listener");
    const auto port = unused_port();
    std::optional<ListenerOfUser> listener;
    // The null row leaves the optional empty, so nothing listens on the port and the answer must
    // be Nobody.
    if (c.address != nullptr) listener.emplace(c.address, port, c.own_user ? ::geteuid() : NOBODY_UID);

    const auto holder = loopback_listener_holder(port);

    ASSERT_TRUE(holder.ok()) << holder.error().message;
    EXPECT_EQ(holder.value().kind, c.expected);
    if (c.expected == Kind::OtherUser) {
      EXPECT_EQ(holder.value().who, "nobody (uid 65534)");
    }
  }
}

}  // namespace
}  // namespace orvek::platform
