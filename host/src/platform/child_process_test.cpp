/*
 * Launches the fake agent and reads the record it leaves beside the archive path, to see which
 * arguments and variables reached the child.
 */
#include "platform/child_process.h"

#include <gtest/gtest.h>

#include "test_support.h"

namespace orvek::platform {
namespace {

using orvek::testing::eventually;
using orvek::testing::read_file;
using orvek::testing::TempDir;
using namespace std::chrono_literals;

// Arguments the system's command line must hand over intact: on Windows they are joined
// into one line and split again by the child's C runtime.
constexpr const char* ARGUMENTS[] = {
    "plain",
    "with space",
    "",
    "say \"hi\"",
    "tab\there",
    "trailing\\",
    "two backslashes\\\\",
    "back\\slash \\\"quoted\\\"",
    "C:\\Program Files\\Orvek\\agent\\",
};

TEST(ChildProcess, ArgumentsAndTheAddedVariablesArriveIntact) {
  TempDir temp;
  // No archive is created: the path is passed as an argument and tells the test where the
  // ".launched" record will appear.
  const auto archive = (temp.path() / "agent.jar").string();
  std::vector<std::string> arguments = {"-jar", archive};
  std::string expected = "arg=-jar\narg=" + archive + "\n";
  // Builds the expected lines in step with the arguments, so one search checks content and order
  // together. The empty argument must still show up, as a bare "arg=" line.
  for (const char* argument : ARGUMENTS) {
    arguments.push_back(argument);
    expected += std::string("arg=") + argument + "\n";
  }

  auto child = launch_child({.program = FAKE_AGENT,
                             .arguments = arguments,
                             .environment = {{"ORVEK_AGENT_PORT", "4321"}, {"MALLOC_ARENA_MAX", "2"}}});

  ASSERT_TRUE(child.ok()) << child.error().message;
  // The child runs on its own schedule, so its record is awaited for up to ten seconds.
  ASSERT_TRUE(eventually([&] { return std::filesystem::exists(archive + ".launched"); }, 10s));
  const auto launched = read_file(archive + ".launched");
  // Searches instead of comparing the whole text, because the record also holds the env lines
  // checked next.
  EXPECT_NE(launched.find(expected), std::string::npos) << launched;
  EXPECT_NE(launched.find("env=ORVEK_AGENT_PORT=4321\n"), std::string::npos) << launched;
  EXPECT_NE(launched.find("env=MALLOC_ARENA_MAX=2\n"), std::string::npos) << launched;
  child.value()->terminate_and_wait();
}

}  // namespace
}  // namespace orvek::platform
