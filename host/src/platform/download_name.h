#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace orvek::platform {

// The file name a download is saved under: the page's suggestion reduced to one plain name
// (no folders, no "." or "..", no control characters), "download" when nothing is left.
std::string safe_download_name(std::string_view suggested);

// A path in `folder` for `name` that no file takes yet: "name.ext", then "name (1).ext", … .
std::filesystem::path unused_download_path(const std::filesystem::path& folder, const std::string& name);

}  // namespace orvek::platform
