/*
 * Turns a request path into a finished response: the resolver picks a table entry, the entry is
 * inflated, and the key that answered decides the content type and whether a policy is attached. A
 * path without an entry or a failed decompression returns early as an error, so no half-filled
 * response gets out.
 */
#include "assets/asset_server.h"

#include <brotli/decode.h>

#include <span>

#include "assets/asset_path.h"
#include "assets/content_type.h"
#include "assets/csp.h"

namespace orvek::assets {
namespace {

Result<std::string> decompress(const AssetEntry& entry) {
  std::string bytes(entry.file_size, '\0');
  std::size_t decoded_size = bytes.size();
  const auto status = BrotliDecoderDecompress(entry.data.size(), entry.data.data(), &decoded_size,
                                              reinterpret_cast<std::uint8_t*>(bytes.data()));
  // Success alone is not enough: a stream that decodes to fewer bytes than file_size would leave
  // zero bytes at the end of the body.
  if (status != BROTLI_DECODER_RESULT_SUCCESS || decoded_size != entry.file_size) {
    return Error{"damaged asset " + std::string(entry.key)};
  }
  return bytes;
}

}  // namespace

Result<AssetResponse> fetch_asset(const AssetTable& table, std::string_view request_path,
                                  std::string_view configured_policy) {
  const auto resolved = resolve_asset(table, request_path);
  if (!resolved) return Error{"no document in the asset table"};
  auto bytes = decompress(*resolved->entry);
  if (!bytes) return bytes.error();

  AssetResponse response;
  response.body = std::move(bytes.value());
  // Typed by the key that answered, so a document served for a missing "x.js" is still HTML.
  const auto body = std::span(reinterpret_cast<const unsigned char*>(response.body.data()), response.body.size());
  response.content_type = content_type_for(resolved->key, body);
  if (resolved->key.ends_with(".html")) {
    response.content_security_policy = document_policy(configured_policy, table.script_hashes);
  }
  return response;
}

}  // namespace orvek::assets
