#include "assets/asset_path.h"

#include <gtest/gtest.h>

namespace orvek::assets {
namespace {

struct PathCase {
  const char* request;
  const char* normalized;
};

constexpr PathCase PATH_CASES[] = {
    {"", "index.html"},
    {"/", "index.html"},
    {"/index.html", "index.html"},
    {"/index.html/", "index.html"},
    {"/media/font.woff2", "media/font.woff2"},
    {"/a//b/./c", "a/b/c"},
    {"/notes%20with%20space.txt", "notes with space.txt"},
    {"/caf%C3%A9.txt", "caf\xC3\xA9.txt"},
    {"/caf%c3%a9.txt", "caf\xC3\xA9.txt"},
    {"/caf%C3.txt", "caf\xEF\xBF\xBD.txt"},  // an invalid sequence becomes U+FFFD
    {"/%FF%FE", "\xEF\xBF\xBD\xEF\xBF\xBD"},
    {"/a%2Fb", "a/b"},  // a decoded slash separates components like any other
    {"/100%", "100%"},
    {"/%zz", "%zz"},
    {"/%2", "%2"},
    {"/a\\b", "a\\b"},  // not a separator here
};

TEST(AssetPath, NormalizesRequestPaths) {
  for (const auto& c : PATH_CASES) {
    SCOPED_TRACE(c.request);
    EXPECT_EQ(normalize_request_path(c.request), c.normalized);
  }
}

}  // namespace
}  // namespace orvek::assets
