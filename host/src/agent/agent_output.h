#pragma once

#include <string_view>

namespace orvek::agent {

// Writes "[agent] <text>" plus a line break as one piece, so lines from the readiness
// thread never interleave with others. A missing stream drops the line silently.
void report_progress(std::string_view text);
void report_failure(std::string_view text);

}  // namespace orvek::agent
