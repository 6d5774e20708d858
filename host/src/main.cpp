#include <unistd.h>

#include <memory>
#include <string>

#include "agent/start_agent.h"
#include "app_config.h"
#include "assets/asset_table.h"
#include "platform/shell.h"
#include "platform/standard_streams.h"

int main() {
  using namespace orvek;
  platform::fill_closed_standard_streams();
  auto shell = platform::build_shell({.application_id = APPLICATION_ID,
                                      .window = MAIN_WINDOW,
                                      .assets = assets::embedded_assets(),
                                      .content_security_policy = CONTENT_SECURITY_POLICY});
  if (!shell) {
    const std::string line = "error while building the Orvek desktop app: " + shell.error().message + "\n";
    // Nothing more can be reported if standard error is gone.
    (void)!::write(STDERR_FILENO, line.data(), line.size());
    return 1;
  }

  std::unique_ptr<agent::AgentProcess> agent;
  return shell.value()->run({
      // Another user's program on the agent port is fatal: the interface must not talk to it.
      .on_ready = [&] {
        agent = agent::start_agent(agent::AgentSearch::from_host(),
                                   {.on_untrusted_listener = [] { platform::request_exit(1); }});
      },
      .on_exit = [&] {
        if (agent) agent->stop();
      },
  });
}
