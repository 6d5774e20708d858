/*
 * Feeds argument lists to read_command_line and checks either the action or the exact error text,
 * since that text is what the user sees. A row with an empty error expects success.
 */
#include "cli/command_line.h"

#include <gtest/gtest.h>

#include <vector>

namespace orvek::cli {
namespace {

struct Case {
  const char* name;
  std::vector<std::string_view> arguments;
  Action action;  // when error is empty
  const char* error;
};

TEST(CommandLine, EachKnownFormAndEachMistake) {
  // The {} in the error rows is merely a filler: it equals Action::OpenWindow, but the action is
  // not compared when an error is expected.
  const Case cases[] = {
      {"no arguments", {}, Action::OpenWindow, ""},
      {"version", {"--version"}, Action::PrintVersion, ""},
      {"long help", {"--help"}, Action::PrintUsage, ""},
      {"short help", {"-h"}, Action::PrintUsage, ""},
      {"unknown option", {"--verbose"}, {}, "unknown argument '--verbose'"},
      {"a file name, as a launcher might pass", {"/tmp/x.json"}, {}, "unknown argument '/tmp/x.json'"},
      {"prefix of a known option", {"--vers"}, {}, "unknown argument '--vers'"},
      {"known option then unknown", {"--version", "x"}, {}, "unknown argument 'x'"},
      {"two known options", {"--version", "--help"}, {}, "give one option at most"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto result = read_command_line(c.arguments);
    if (*c.error == '\0') {
      // ASSERT leaves the test on failure, so value() is not read from a result that holds an
      // error.
      ASSERT_TRUE(result.ok()) << result.error().message;
      EXPECT_EQ(result.value(), c.action);
    } else {
      ASSERT_FALSE(result.ok());
      EXPECT_EQ(result.error().message, c.error);
    }
  }
}

}  // namespace
}  // namespace orvek::cli
