/*
 * Runs pairs of path and leading bytes through content_type_for, covering signatures that win,
 * extensions that take over when no signature counts, and the HTML default.
 */
#include "assets/content_type.h"

#include <gtest/gtest.h>

namespace orvek::assets {
namespace {

struct TypeCase {
  std::string_view path;
  std::string_view leading_bytes;
  std::string_view type;
};

using namespace std::string_view_literals;

// The sv suffix keeps embedded zero bytes: the first favicon.ico row is six bytes long, but would
// be empty if converted from a plain C string. The BOM in the module.js row is a separate literal
// because a hex escape takes in every hex digit that follows, so the "e" of "export" would become
// part of it.
constexpr TypeCase TYPE_CASES[] = {
    {"font.woff2", "wOF2\x00\x01"sv, "application/font-woff"},
    {"font.woff", "wOFF\x00\x01"sv, "application/font-woff"},
    {"favicon.ico", "\x00\x00\x01\x00\x01\x00"sv, "image/vnd.microsoft.icon"},
    {"logo.png.bin", "\x89PNG\r\n\x1A\n"sv, "image/png"},            // signature beats extension
    {"logo.svg", "<?xml version=\"1.0\"?><svg/>"sv, "image/svg+xml"},  // .svg skips signatures
    {"feed.xml", "<?xml version=\"1.0\"?>"sv, "text/xml"},
    {"module.js", "\xEF\xBB\xBF" "export {}"sv, "text/javascript"},   // a text-only match counts as none
    {"notes.txt", "\xEF\xBB\xBFhello"sv, "text/plain"},
    {"main.js", "export {}"sv, "text/javascript"},
    {"worker.mjs", "export {}"sv, "text/javascript"},
    {"styles.css", "body{}"sv, "text/css"},
    {"index.html", "<!doctype html>"sv, "text/html"},
    {"data.json", "{}"sv, "application/json"},
    {"blob.bin", "abc"sv, "application/octet-stream"},
    {"favicon.ico", "no icon here"sv, "image/vnd.microsoft.icon"},
    {"photo.webp", "RIFF"sv, "text/html"},  // unknown extension
    {"clusters/abc", "<!doctype html>"sv, "text/html"},
    {"", ""sv, "text/html"},
};

TEST(ContentType, SignatureThenExtension) {
  for (const auto& c : TYPE_CASES) {
    SCOPED_TRACE(c.path);
    const auto bytes = std::span(reinterpret_cast<const unsigned char*>(c.leading_bytes.data()), c.leading_bytes.size());
    EXPECT_EQ(content_type_for(c.path, bytes), c.type);
  }
}

}  // namespace
}  // namespace orvek::assets
