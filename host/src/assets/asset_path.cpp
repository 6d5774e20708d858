/*
 * Turns the path of a request into an entry of the asset table. The path is first normalized
 * (percent-decoded, then split and rejoined without empty and "." parts), and the result is tried
 * as several keys in turn. The last key is the start page, so an unknown path gets that page
 * instead of nothing.
 */
#include "assets/asset_path.h"

#include <array>

#include "platform/utf8.h"

namespace orvek::assets {
namespace {

#ifdef _WIN32
constexpr std::string_view SEPARATORS = "/\\";
#else
constexpr std::string_view SEPARATORS = "/";
#endif

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// A "%" not followed by two hex digits stays as it is.
std::string percent_decode(std::string_view text) {
  std::string bytes;
  bytes.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Both digits must lie inside the text: "%4" at the end is copied as it stands, while "%41"
    // becomes 4 * 16 + 1 = 65, "A".
    if (text[i] == '%' && i + 2 < text.size()) {
      const int high = hex_value(text[i + 1]);
      const int low = hex_value(text[i + 2]);
      if (high >= 0 && low >= 0) {
        bytes.push_back(static_cast<char>(high * 16 + low));
        i += 2;
        continue;
      }
    }
    bytes.push_back(text[i]);
  }
  // Decoded bytes can form any sequence, so they are made valid UTF-8 only once all are together;
  // a character may span several escapes.
  return platform::to_valid_utf8(bytes);
}

// Components without empty and "." parts, joined with "/".
std::string join_components(std::string_view path) {
  std::string joined;
  std::size_t start = 0;
  // `start` may equal the size, where `substr` still gives an empty part that is dropped; the step
  // past `end` then finishes the loop. "a//./b/" comes out as "a/b".
  while (start <= path.size()) {
    std::size_t end = path.find_first_of(SEPARATORS, start);
    if (end == std::string_view::npos) end = path.size();
    const auto component = path.substr(start, end - start);
    if (!component.empty() && component != ".") {
      if (!joined.empty()) joined.push_back('/');
      joined.append(component);
    }
    start = end + 1;
  }
  return joined;
}

}  // namespace

// Decoding comes before splitting, so "a%2Fb" gives the same "a/b" as a plain slash. "/" loses its
// only character and becomes "index.html".
std::string normalize_request_path(std::string_view request_path) {
  if (request_path.ends_with('/')) request_path.remove_suffix(1);
  const std::string decoded = percent_decode(request_path);
  if (decoded.empty()) return "index.html";
  std::string_view path = decoded;
  if (path.starts_with('/')) path.remove_prefix(1);
  return join_components(path);
}

std::optional<ResolvedAsset> resolve_asset(const AssetTable& table, std::string_view request_path) {
  const std::string path = normalize_request_path(request_path);
  // For "about" the keys are /about, /about.html, /about/index.html and /index.html; the first one
  // in the table wins, so an exact name beats the page forms.
  const std::array candidates{"/" + path, "/" + path + ".html", "/" + path + "/index.html",
                              std::string("/index.html")};
  for (const auto& key : candidates) {
    if (const AssetEntry* entry = table.find(key)) return ResolvedAsset{entry, key};
  }
  // Reached only when the table lacks /index.html too.
  return std::nullopt;
}

}  // namespace orvek::assets
