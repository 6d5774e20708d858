#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "assets/asset_table.h"

namespace orvek::assets {

struct ResolvedAsset {
  const AssetEntry* entry;
  std::string key;  // the key the entry was found under
};

// The request path as a relative path: one trailing "/" dropped, percent-decoded (invalid
// text becomes U+FFFD), "index.html" when empty, components joined with "/".
std::string normalize_request_path(std::string_view request_path);

// Finds the entry for a request path, falling back to path.html, path/index.html and
// finally the document itself, so client-side routes get the document.
std::optional<ResolvedAsset> resolve_asset(const AssetTable& table, std::string_view request_path);

}  // namespace orvek::assets
