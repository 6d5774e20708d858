#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace orvek::platform {

// UTF-8 to UTF-16 for the wide Windows API; invalid input becomes U+FFFD.
std::wstring to_wide(std::string_view utf8);

// UTF-16 to UTF-8; empty when the text holds an unpaired surrogate (not valid text).
std::optional<std::string> to_utf8(std::wstring_view wide);

// The system's description of an error code, without the trailing line break.
std::string system_message(unsigned long code);

}  // namespace orvek::platform
