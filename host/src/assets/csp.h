#pragma once

#include <span>
#include <string>
#include <string_view>

namespace orvek::assets {

// The policy sent with an HTML document: the configured policy with the script hashes
// appended to script-src ('self' kept). style-src stays as configured: a hash there would
// make the browser ignore 'unsafe-inline' and block the interface's inserted styles.
std::string document_policy(std::string_view configured, std::span<const std::string_view> script_hashes);

}  // namespace orvek::assets
