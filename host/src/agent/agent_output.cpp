#include "agent/agent_output.h"

#include <cstdio>
#include <string>

namespace orvek::agent {
namespace {

void write_line(std::FILE* stream, std::string_view text) {
  std::string line = "[agent] ";
  line.append(text);
  line.push_back('\n');
  // One fwrite holds the stream's lock for the whole line; the flush sends it before the
  // agent's own output. Without a stream (a windowed program started from the desktop)
  // both fail and the line is dropped.
  std::fwrite(line.data(), 1, line.size(), stream);
  std::fflush(stream);
}

}  // namespace

void report_progress(std::string_view text) { write_line(stdout, text); }
void report_failure(std::string_view text) { write_line(stderr, text); }

}  // namespace orvek::agent
