/*
 * Reads the command line, answers the version and usage requests without building a shell, and
 * otherwise builds the shell and hands it control until it returns the exit code. The agent is
 * started and stopped from the shell's callbacks. Bad arguments exit with 2, a shell that cannot
 * be built with 1.
 */
#include <unistd.h>

#include <memory>
#include <string>
#include <vector>

#include "agent/start_agent.h"
#include "app_config.h"
#include "assets/asset_table.h"
#include "cli/command_line.h"
#include "platform/shell.h"
#include "platform/standard_streams.h"

namespace {

void write_all(int fd, const std::string& text) {
  // Nothing more can be reported if the stream is gone.
  (void)!::write(fd, text.data(), text.size());
}

}  // namespace

int main(int argc, char** argv) {
  using namespace orvek;
  // Must come before anything opens a descriptor: POSIX hands out the lowest free number, so a
  // file opened while stream 1 or 2 is closed would receive the text written below.
  platform::fill_closed_standard_streams();
  const std::vector<std::string_view> arguments(argv + 1, argv + argc);
  const auto action = cli::read_command_line(arguments);
  if (!action) {
    write_all(STDERR_FILENO, "orvek: " + action.error().message + "\n" + cli::usage_text());
    return 2;
  }
  if (action.value() == cli::Action::PrintVersion) {
    write_all(STDOUT_FILENO, cli::version_line() + "\n");
    return 0;
  }
  if (action.value() == cli::Action::PrintUsage) {
    write_all(STDOUT_FILENO, cli::usage_text());
    return 0;
  }
  auto shell = platform::build_shell({.application_id = APPLICATION_ID,
                                      .icon_name = APPLICATION_ICON,
                                      .window = MAIN_WINDOW,
                                      .assets = assets::embedded_assets(),
                                      .content_security_policy = CONTENT_SECURITY_POLICY});
  if (!shell) {
    write_all(STDERR_FILENO, "error while building the Orvek desktop app: " + shell.error().message + "\n");
    return 1;
  }

  // Lives outside the callbacks because both share it by reference, and it must last until run
  // returns.
  std::unique_ptr<agent::AgentProcess> agent;
  return shell.value()->run({
      // Another user's program on the agent port is fatal: the interface must not talk to it.
      .on_start = [&] {
        agent = agent::start_agent(agent::AgentSearch::from_host(),
                                   {.on_untrusted_listener = [] { platform::request_exit(1); }});
      },
      .on_exit = [&] {
        // The pointer is null until on_start has assigned it, so an exit before that has nothing
        // to stop.
        if (agent) agent->stop();
      },
  });
}
