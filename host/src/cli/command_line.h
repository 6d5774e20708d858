#pragma once

#include <span>
#include <string>
#include <string_view>

#include "result.h"

namespace orvek::cli {

// What one start of the host does, decided from its arguments before any window exists.
enum class Action { OpenWindow, PrintVersion, PrintUsage };

// No arguments opens the window; anything the host does not know is an error naming it.
Result<Action> read_command_line(std::span<const std::string_view> arguments);

// "Orvek <version>": the one line `--version` prints, also what packaging reads.
std::string version_line();

std::string usage_text();

}  // namespace orvek::cli
