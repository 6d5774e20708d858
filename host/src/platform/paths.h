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

// Paths and UTF-8 text: std::string would mean the ANSI code page on Windows.
inline std::filesystem::path path_from_text(std::string_view utf8) {
  return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

inline std::string path_text(const std::filesystem::path& path) {
  const auto utf8 = path.u8string();
  return std::string(utf8.begin(), utf8.end());
}

}  // namespace orvek::platform
