// The real window seen from inside: a probe page in the same executable reports to the
// fake agent what reaches it.

#include <gtest/gtest.h>

#include <iterator>

#include "window_fixture.h"
#include "x11_window.h"

namespace orvek::testing {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

struct ReportedCase {
  const char* what;
  const char* report;
};

// Paths of the probe page's asset requests, as it reports them.
constexpr ReportedCase STRAY_PERCENT_PATHS[] = {
    {"/100%", "/probe/asset?path=%2F100%25&answer=document"},
    {"/?q=%zz", "/probe/asset?path=%2F%3Fq%3D%25zz&answer=document"},
    {"/clusters/%zz", "/probe/asset?path=%2Fclusters%2F%25zz&answer=document"},
};

// A "%" that starts no escape reaches the asset fallback (the document) instead of an error.
TEST_F(WindowTest, StrayPercentSignsFallBackToTheDocument) {
  auto host = start_probe_host();
  ASSERT_GT(host->pid(), 0);
  const long agent_pid = wait_for_ready_agent(*host);

  EXPECT_TRUE(eventually([&] { return times_requested("/probe/asset?") == std::size(STRAY_PERCENT_PATHS); }, 30s))
      << agent_requests();
  for (const auto& path : STRAY_PERCENT_PATHS) {
    SCOPED_TRACE(path.what);
    EXPECT_TRUE(page_reported(path.report)) << agent_requests();
  }

  std::optional<TopLevelWindow> window;
  ASSERT_TRUE(eventually([&] { return (window = find_window("Orvek")).has_value(); }, 20s));
  ASSERT_TRUE(close_window(window->id));
  expect_orderly_exit(*host, agent_pid);
}

struct ForeignDrop {
  const char* what;
  bool file;           // a file of the test's, else a link to the fake agent
  const char* opened;  // what the agent is asked for once the view has opened the drop
};

constexpr ForeignDrop FOREIGN_DROPS[] = {
    {"a file from a file manager", true, "/probe/dropped-page-opened"},
    {"a link from a browser", false, "/probe/dropped-link-opened"},
};

// Files and links from other programs would replace the interface; drags inside the page
// must keep working.
TEST_F(WindowTest, ForeignDropsCannotReplaceThePageWhileInPageDragsWork) {
  const fs::path dropped_page = temp_.path() / "dropped.html";
  write_file(dropped_page, "<!doctype html><img src=\"http://127.0.0.1:8090/probe/dropped-page-opened\">");
  auto host = start_probe_host();
  ASSERT_GT(host->pid(), 0);
  const long agent_pid = wait_for_ready_agent(*host);
  std::optional<TopLevelWindow> window;
  ASSERT_TRUE(eventually([&] { return (window = find_window("Orvek")).has_value(); }, 20s));
  ASSERT_TRUE(eventually([&] { return page_reported("/probe/ready"); }, 30s)) << agent_requests();
  const auto card_drops = [&] { return times_requested("/probe/drop?data=card "); };

  for (const auto& drop : FOREIGN_DROPS) {
    SCOPED_TRACE(drop.what);
    const std::string address =
        drop.file ? "file://" + dropped_page.string() : std::string("http://127.0.0.1:8090") + drop.opened;
    BackgroundProcess source({DRAG_SOURCE, address});
    std::optional<TopLevelWindow> source_window;
    ASSERT_TRUE(eventually([&] { return (source_window = find_window("Drag source")).has_value(); }, 20s));
    ASSERT_TRUE(drag_with_pointer({source_window->id, 100, 100}, {window->id, 640, 500}));

    // The page is still there: the card dragged onto the tray arrives.
    const auto drops_before = card_drops();
    ASSERT_TRUE(drag_with_pointer({window->id, 180, 140}, {window->id, 620, 180}));
    EXPECT_TRUE(eventually([&] { return card_drops() == drops_before + 1; }, 10s)) << agent_requests();
    EXPECT_FALSE(page_reported(drop.opened)) << "the view opened " << address;
  }

  ASSERT_TRUE(close_window(window->id));
  expect_orderly_exit(*host, agent_pid);
}

}  // namespace
}  // namespace orvek::testing
