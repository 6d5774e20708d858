/*
 * Decides what one start does from its arguments and supplies the version and usage texts, leaving
 * the printing to the caller.
 */
#include "cli/command_line.h"

#include "app_config.h"

namespace orvek::cli {

Result<Action> read_command_line(std::span<const std::string_view> arguments) {
  if (arguments.empty()) return Action::OpenWindow;
  if (arguments.size() == 1) {
    if (arguments[0] == "--version") return Action::PrintVersion;
    if (arguments[0] == "--help" || arguments[0] == "-h") return Action::PrintUsage;
  }
  // Unknown arguments are reported before the count: "--version x" names "x", while "--version
  // --help" passes this loop and gets the error about giving one option.
  for (auto argument : arguments) {
    if (argument != "--version" && argument != "--help" && argument != "-h") {
      return Error{"unknown argument '" + std::string(argument) + "'"};
    }
  }
  return Error{"give one option at most"};
}

std::string version_line() { return std::string(PRODUCT_NAME) + " " + std::string(PRODUCT_VERSION); }

std::string usage_text() {
  return "Usage: orvek [--version | --help]\n"
         "Without options, opens the Orvek window and starts its local agent.\n"
         "  --version  print the version and exit\n"
         "  --help     print this text and exit\n";
}

}  // namespace orvek::cli
