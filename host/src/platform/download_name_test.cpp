/*
 * Pins down how a suggested download name is reduced to one file name, and how a name already
 * taken in a folder gets a number.
 */
#include "platform/download_name.h"

#include <gtest/gtest.h>

#include "test_support.h"

namespace orvek::platform {
namespace {

struct NameCase {
  const char* suggested;
  const char* saved;
};

constexpr NameCase NAME_CASES[] = {
    {"orders.ndjson", "orders.ndjson"},
    {"orders-p0-o42.txt", "orders-p0-o42.txt"},
    {"../../etc/passwd", "passwd"},
    {"C:\\Users\\x\\report.csv", "report.csv"},
    {".hidden", "hidden"},
    {"..", "download"},
    {"", "download"},
    {"  spaced name.txt  ", "spaced name.txt"},
    {"line\nbreak\t.txt", "linebreak.txt"},
    {"caf\xC3\xA9.json", "caf\xC3\xA9.json"},
};

TEST(DownloadName, SuggestionsBecomeOnePlainFileName) {
  for (const auto& c : NAME_CASES) {
    // Names the table row in a failure, since every row runs through the same expectation.
    SCOPED_TRACE(c.suggested);
    EXPECT_EQ(safe_download_name(c.suggested), c.saved);
  }
}

TEST(DownloadName, TakenNamesGetANumber) {
  testing::TempDir folder;
  EXPECT_EQ(unused_download_path(folder.path(), "orders.ndjson"), folder.path() / "orders.ndjson");
  testing::write_file(folder.path() / "orders.ndjson", "first");
  testing::write_file(folder.path() / "orders (1).ndjson", "second");
  // The plain name and (1) both exist by now, so the count goes on to 2.
  EXPECT_EQ(unused_download_path(folder.path(), "orders.ndjson"), folder.path() / "orders (2).ndjson");
  testing::write_file(folder.path() / "README", "no extension");
  // With no extension to stay in front of, the number ends the name.
  EXPECT_EQ(unused_download_path(folder.path(), "README"), folder.path() / "README (1)");
}

}  // namespace
}  // namespace orvek::platform
