#pragma once

#include <span>
#include <string_view>

namespace orvek::assets {

// The type a file is served with: its leading bytes first (except for .svg, and a plain-text
// match counts as none), then the extension of `path`.
std::string_view content_type_for(std::string_view path, std::span<const unsigned char> bytes);

}  // namespace orvek::assets
