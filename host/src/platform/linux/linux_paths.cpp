/*
 * Answers questions about the process and the file system, turning file system errors into an
 * empty result or false instead of an exception.
 */
#include <cstdlib>
#include <system_error>

#include "platform/paths.h"
#include "platform/utf8.h"

namespace orvek::platform {

std::string_view java_executable_name() { return "java"; }

std::optional<std::filesystem::path> executable_dir() {
  std::error_code error;
  // The kernel's link to the running binary holds whatever the working directory or the command
  // name was.
  const auto exe = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error || !exe.has_parent_path()) return std::nullopt;
  return exe.parent_path();
}

std::optional<std::string> environment_variable(std::string_view name) {
  // getenv needs a terminated string, which a string_view does not promise.
  const char* value = std::getenv(std::string(name).c_str());
  if (value == nullptr || !is_valid_utf8(value)) return std::nullopt;
  return std::string(value);
}

std::optional<std::filesystem::path> canonical_existing(const std::filesystem::path& path) {
  std::error_code error;
  auto canonical = std::filesystem::canonical(path, error);
  if (error) return std::nullopt;
  return canonical;
}

bool path_exists(const std::filesystem::path& path) {
  std::error_code error;
  return std::filesystem::exists(path, error);
}

}  // namespace orvek::platform
