#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

// File-system and environment facts that differ between Linux and Windows.
namespace orvek::platform {

// Name of the Java launcher inside a runtime's bin folder, also the bare name searched on PATH.
std::string_view java_executable_name();

// Folder holding the running executable; empty when the system cannot tell.
std::optional<std::filesystem::path> executable_dir();

// The variable's value if it is set and is valid text.
std::optional<std::string> environment_variable(std::string_view name);

// The canonical absolute form of an existing path, in the form handed to child processes.
std::optional<std::filesystem::path> canonical_existing(const std::filesystem::path& path);

// "Exists": the file system has an entry there, of any kind.
bool path_exists(const std::filesystem::path& path);

}  // namespace orvek::platform
