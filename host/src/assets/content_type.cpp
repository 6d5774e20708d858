/*
 * Chooses a content type in two passes: a prefix match on the leading bytes, then an exact match
 * on the text after the path's last dot. A path that neither pass settles is served as HTML, which
 * also suits documents answering extensionless routes.
 */
#include "assets/content_type.h"

#include <algorithm>

namespace orvek::assets {
namespace {

constexpr std::string_view PLAIN_TEXT = "text/plain";

// Signatures containing zero bytes need an explicit length: a view made from the bare literal ends
// at the first zero, and one starting with zero would be empty and match every file.
struct Signature {
  std::string_view bytes;
  std::string_view type;
};

// Formats a distribution folder can plausibly hold. Byte-order marks identify text only,
// which defers to the extension (a .js file saved with a BOM is still a script).
constexpr Signature SIGNATURES[] = {
    {"wOF2", "application/font-woff"},
    {"wOFF", "application/font-woff"},
    {{"\x00\x00\x01\x00", 4}, "image/vnd.microsoft.icon"},
    {"\x89PNG\r\n\x1A\n", "image/png"},
    {"\xFF\xD8\xFF", "image/jpeg"},
    {"GIF87a", "image/gif"},
    {"GIF89a", "image/gif"},
    {"%PDF-", "application/pdf"},
    {{"\x00" "asm", 4}, "application/wasm"},
    {"<?xml", "text/xml"},
    {"\xEF\xBB\xBF", PLAIN_TEXT},
    {"\xFE\xFF", PLAIN_TEXT},
    {"\xFF\xFE", PLAIN_TEXT},
};

struct Extension {
  std::string_view extension;
  std::string_view type;
};

constexpr Extension EXTENSIONS[] = {
    {"html", "text/html"},
    {"js", "text/javascript"},
    {"mjs", "text/javascript"},
    {"css", "text/css"},
    {"ico", "image/vnd.microsoft.icon"},
    {"json", "application/json"},
    {"svg", "image/svg+xml"},
    {"txt", PLAIN_TEXT},
    {"bin", "application/octet-stream"},
};

std::string_view sniffed_type(std::span<const unsigned char> bytes) {
  for (const auto& signature : SIGNATURES) {
    // The size check must come first, since std::equal reads as many bytes as the signature has.
    // The cast matters where char is signed: 0x89 would otherwise compare as a negative number.
    if (bytes.size() >= signature.bytes.size() &&
        std::equal(signature.bytes.begin(), signature.bytes.end(), bytes.begin(),
                   [](char a, unsigned char b) { return static_cast<unsigned char>(a) == b; })) {
      return signature.type;
    }
  }
  return {};
}

}  // namespace

std::string_view content_type_for(std::string_view path, std::span<const unsigned char> bytes) {
  // An SVG may open with "<?xml", which the signatures would report as text/xml.
  if (!path.ends_with(".svg")) {
    const auto sniffed = sniffed_type(bytes);
    if (!sniffed.empty() && sniffed != PLAIN_TEXT) return sniffed;
  }
  const auto dot = path.rfind('.');
  // The match is case-sensitive, and the last dot may sit in a folder name: "v1.2/readme" yields
  // "2/readme", which matches nothing and falls through to HTML.
  if (dot != std::string_view::npos) {
    const auto extension = path.substr(dot + 1);
    for (const auto& known : EXTENSIONS) {
      if (known.extension == extension) return known.type;
    }
  }
  return "text/html";
}

}  // namespace orvek::assets
