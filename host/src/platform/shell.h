#pragma once

#include <functional>
#include <memory>
#include <string_view>

#include "app_config.h"
#include "assets/asset_table.h"
#include "result.h"

namespace orvek::platform {

struct ShellConfig {
  std::string_view application_id;  // also the window's class, which the desktop entry names
  std::string_view icon_name;
  WindowConfig window;
  const assets::AssetTable& assets;
  std::string_view content_security_policy;
};

struct ShellEvents {
  std::function<void()> on_start;  // the first copy is starting; its window is made right after
  std::function<void()> on_exit;   // the loop has ended; nothing is torn down yet
};

// The window with its web view, serving the embedded interface.
class Shell {
 public:
  virtual ~Shell() = default;
  // Runs the event loop until the window is closed or the host is asked to quit;
  // returns the process exit status. When another copy already runs in the session, it
  // only brings that copy's window forward and returns: no event is delivered but on_exit.
  virtual int run(const ShellEvents& events) = 0;
};

// Fails when no window can be shown at all (no display, no web-view engine).
Result<std::unique_ptr<Shell>> build_shell(const ShellConfig& config);

// Ends the running loop from any thread, as closing the window would (the exit handler
// still runs), and makes `run` return `status`. Does nothing once the loop has ended.
void request_exit(int status);

}  // namespace orvek::platform
