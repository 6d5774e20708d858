/*
 * Checks the table generated from the testdata folder, and the responses built from it, against
 * the files on disk. The table tests walk the folder and look each file up by key; the server
 * tests send request paths through fetch_asset and compare body, type and policy. The fetch helper
 * joins the two, so a body comparison also covers path resolution and decompression.
 */
#include "assets/asset_server.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "app_config.h"
#include "test_support.h"

namespace orvek::assets {

const AssetTable& test_assets();  // generated from src/assets/testdata

namespace {

namespace fs = std::filesystem;

// Hashes computed independently with `openssl dgst -sha256 -binary | base64`.
constexpr std::string_view TESTDATA_SCRIPT_HASHES[] = {
    "'sha256-ogmL2SsQv4uBbSS3VWsc6MSah50TBIkGXvEFHBfgQvY='",  // app.js
    "'sha256-/PdcLue6OynjK8gbgPVWxZBSgi1MUW93VzUa3EWp3fs='",  // bom-module.mjs
    "'sha256-6PUPUj0IRT1t7ZjvPd54andfCx5bP/PPzjHwqjxxyvM='",  // media/looks-like-font.js
};

// Turns an error into an exception, which GoogleTest reports as a failure of the running test, so
// callers can use the response without checking it.
AssetResponse fetch(std::string_view path) {
  auto response = fetch_asset(test_assets(), path, CONTENT_SECURITY_POLICY);
  if (!response) throw std::runtime_error(response.error().message);
  return std::move(response.value());
}

std::string testdata(const char* relative) { return orvek::testing::read_file(fs::path(ASSET_TESTDATA_DIR) / relative); }

TEST(AssetTable, EveryFileIsFoundUnderItsKeyWithItsBytes) {
  std::size_t files = 0;
  for (const auto& item : fs::recursive_directory_iterator(ASSET_TESTDATA_DIR)) {
    if (!item.is_regular_file()) continue;
    ++files;
    std::string key = "/";
    // generic_string writes "/" between components on every platform, which is the form the
    // table's keys have.
    key += fs::relative(item.path(), ASSET_TESTDATA_DIR).generic_string();
    SCOPED_TRACE(key);
    const AssetEntry* entry = test_assets().find(key);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->key, key);
    EXPECT_EQ(fetch(key).body, orvek::testing::read_file(item.path()));
  }
  // Each file was found under its own key, so equal counts also prove that the table holds no
  // entry without a file.
  EXPECT_EQ(test_assets().entries.size(), files);
  EXPECT_EQ(test_assets().find("/missing.js"), nullptr);
  EXPECT_EQ(test_assets().find("index.html"), nullptr);  // keys start with "/"
}

// Vector equality compares order as well as content, so the generated list must follow the order
// written above: app.js, bom-module.mjs, then media/looks-like-font.js.
TEST(AssetTable, ScriptHashListHasOneEntryPerScriptModule) {
  EXPECT_EQ(std::vector(test_assets().script_hashes.begin(), test_assets().script_hashes.end()),
            std::vector(std::begin(TESTDATA_SCRIPT_HASHES), std::end(TESTDATA_SCRIPT_HASHES)));
}

// served_file is relative to the testdata folder and names the file whose bytes must come back,
// which for a fallback differs from the request.
struct FetchCase {
  const char* request;
  const char* served_file;
  const char* content_type;
};

constexpr FetchCase FETCH_CASES[] = {
    {"/", "index.html", "text/html"},
    {"/index.html", "index.html", "text/html"},
    {"/index.html/", "index.html", "text/html"},
    {"/clusters/abc/topics", "index.html", "text/html"},  // a client-side route
    {"/about", "about.html", "text/html"},
    {"/guide", "guide/index.html", "text/html"},
    {"/guide/", "guide/index.html", "text/html"},
    {"/missing.js", "index.html", "text/html"},  // typed by the file that answered
    {"/app.js", "app.js", "text/javascript"},
    {"/./app.js", "app.js", "text/javascript"},
    {"/bom-module.mjs", "bom-module.mjs", "text/javascript"},
    {"/styles.css", "styles.css", "text/css"},
    {"/data.json", "data.json", "application/json"},
    {"/logo.svg", "logo.svg", "image/svg+xml"},
    {"/favicon.ico", "favicon.ico", "image/vnd.microsoft.icon"},
    {"/media/font.woff2", "media/font.woff2", "application/font-woff"},
    {"/media/looks-like-font.js", "media/looks-like-font.js", "application/font-woff"},  // signature first
    {"/notes%20with%20space.txt", "notes with space.txt", "text/plain"},
    {"/caf%C3%A9.txt", "café.txt", "text/plain"},
    {"/caf%C3.txt", "index.html", "text/html"},
};

TEST(AssetServer, ResolvesPathsAndTypesResponses) {
  for (const auto& c : FETCH_CASES) {
    SCOPED_TRACE(c.request);
    const auto response = fetch(c.request);
    EXPECT_EQ(response.body, testdata(c.served_file));
    EXPECT_EQ(response.content_type, c.content_type);
    // The policy follows the file that answered and not the request: "/missing.js" is answered by
    // index.html and must carry one, while "/app.js" must not.
    EXPECT_EQ(response.content_security_policy.has_value(), std::string_view(c.served_file).ends_with(".html"));
  }
}

TEST(AssetServer, DocumentPolicyCarriesScriptHashesAndLeavesStylesAlone) {
  const auto policy = fetch("/").content_security_policy;
  ASSERT_TRUE(policy.has_value());

  // Builds the whole directive, 'self' first and then the hashes in table order, so a missing,
  // reordered or doubled hash breaks the match.
  std::string script_src = "script-src 'self'";
  for (auto hash : TESTDATA_SCRIPT_HASHES) script_src.append(" ").append(hash);
  EXPECT_NE(policy->find(script_src), std::string::npos) << *policy;
  // Stricter than the search above: script-src must be the last directive, with nothing after its
  // last hash.
  EXPECT_TRUE(policy->ends_with(script_src)) << *policy;
  // The semicolons on both sides pin the complete directive, so a hash appended to style-src would
  // fail here.
  EXPECT_NE(policy->find("; style-src 'self' 'unsafe-inline';"), std::string::npos) << *policy;
  EXPECT_TRUE(policy->starts_with("default-src 'self'; connect-src 'self' http: https: ws: wss:; img-src 'self' data:;"))
      << *policy;
}

// A table without the document cannot answer unknown paths.
TEST(AssetServer, EmptyTableFailsInsteadOfServingNothing) {
  // With no slots, find returns null before it computes the index mask, so the fallbacks, the
  // document included, come up empty.
  const AssetTable empty{};
  EXPECT_FALSE(fetch_asset(empty, "/", CONTENT_SECURITY_POLICY).ok());
}

}  // namespace
}  // namespace orvek::assets
