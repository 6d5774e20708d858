#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "assets/asset_table.h"
#include "result.h"

namespace orvek::assets {

struct AssetResponse {
  std::string body;  // decompressed afresh for every request
  std::string content_type;
  std::optional<std::string> content_security_policy;  // HTML documents only
};

// Answers a request path from the table. Fails only for a table without a document or a
// damaged entry.
Result<AssetResponse> fetch_asset(const AssetTable& table, std::string_view request_path,
                                  std::string_view configured_policy);

}  // namespace orvek::assets
