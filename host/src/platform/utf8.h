#pragma once

#include <string>
#include <string_view>

namespace orvek::platform {

bool is_valid_utf8(std::string_view bytes);

// Each maximal invalid subpart becomes one U+FFFD, as browsers decode.
std::string to_valid_utf8(std::string_view bytes);

}  // namespace orvek::platform
