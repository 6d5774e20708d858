#include "agent/agent_output.h"

#include <unistd.h>

#include <cerrno>
#include <string>

namespace orvek::agent {
namespace {

void write_line(int fd, std::string_view text) {
  std::string line = "[agent] ";
  line.append(text);
  line.push_back('\n');
  std::string_view rest = line;
  while (!rest.empty()) {
    const ssize_t written = ::write(fd, rest.data(), rest.size());
    if (written < 0 && errno == EINTR) continue;
    // No stream or a closed one: the line is dropped, nothing depends on it.
    if (written <= 0) return;
    rest.remove_prefix(static_cast<std::size_t>(written));
  }
}

}  // namespace

void report_progress(std::string_view text) { write_line(STDOUT_FILENO, text); }
void report_failure(std::string_view text) { write_line(STDERR_FILENO, text); }

}  // namespace orvek::agent
