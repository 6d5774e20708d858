// The generator over folders shaped like real interface builds.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "assets/asset_table.h"
#include "test_support.h"

namespace orvek::testing {
namespace {

// The file names of one real interface build whose keys defeated the first table generator.
const std::vector<std::string> BUILD_FILES = {
    "chunk-2W4ZV2HT.js", "chunk-35OIWQWH.js", "chunk-4VSGDSKS.js", "chunk-7NEAMQ7U.js", "chunk-7ZKVZ7EF.js",
    "chunk-CEMBZZP6.js", "chunk-CFS3HQPW.js", "chunk-CO2IJK3Z.js", "chunk-D2AOGJ4J.js", "chunk-EY2FVYLF.js",
    "chunk-FKWW6GL4.js", "chunk-GDPDJTTT.js", "chunk-ISH6YCIX.js", "chunk-IXYJT57G.js", "chunk-KXXPWVP2.js",
    "chunk-MDEXAEZZ.js", "chunk-MN4XZHC7.js", "chunk-NG2YFRJU.js", "chunk-NHXZ26NL.js", "chunk-OH5OZDV3.js",
    "chunk-OLDVIMH7.js", "chunk-QDO5HD3O.js", "chunk-U4URHK2K.js", "chunk-USRHJI6N.js", "chunk-WEJ5WAQT.js",
    "chunk-Y7VRTCYJ.js", "favicon.ico", "index.html", "main-GL2CJQSD.js",
    "media/archivo-latin-ext-wght-normal-DJDR5FSA.woff2", "media/archivo-latin-wght-normal-FAU44YVK.woff2",
    "media/archivo-vietnamese-wght-normal-HM2SI5GO.woff2",
    "media/jetbrains-mono-cyrillic-ext-wght-normal-BUWC6ZS3.woff2",
    "media/jetbrains-mono-cyrillic-wght-normal-ENSFVLK4.woff2", "media/jetbrains-mono-greek-wght-normal-Y3BRZMJV.woff2",
    "media/jetbrains-mono-latin-ext-wght-normal-TSLVDSQR.woff2", "media/jetbrains-mono-latin-wght-normal-VBS632QH.woff2",
    "media/jetbrains-mono-vietnamese-wght-normal-SP6EBKAH.woff2", "polyfills-LVNOU2XZ.js", "styles-U3JHQEYS.css"};

// Runs the generator as a separate process on a folder with these names. The names alone matter
// for the slot search, so every file holds the same single byte.
TEST(GenerateAssetTable, EmbedsARealBuildsFiles) {
  TempDir dir;
  for (const auto& name : BUILD_FILES) write_file(dir.path() / "dist" / name, "x");
  // The command goes through a shell; the single quotes keep a path with spaces as one argument.
  const std::string command = std::string("'") + GENERATOR + "' '" + (dir.path() / "dist").string() + "' '" +
                              (dir.path() / "table.cpp").string() + "' assets";

  // Stops the test here on failure, since the output file would then say nothing useful.
  ASSERT_EQ(std::system(command.c_str()), 0);
  // The names in the list have no leading slash, but the generated keys do.
  EXPECT_NE(read_file(dir.path() / "table.cpp").find("/media/archivo-latin-wght-normal-FAU44YVK.woff2"),
            std::string::npos);
}

// The table is indexed by the hash's low bits, so every bit of the seed must reach them.
TEST(AssetKeyHash, SeedsThatDifferOnlyInHighBitsGiveOtherSlots) {
  int moved = 0;
  // Shifting by 16 leaves the low half of each seed zero, so the 64 seeds differ from seed 0 in
  // their high bits alone. The mask 255 stands for a table of 256 slots.
  for (std::uint32_t high = 1; high <= 64; ++high) {
    moved += (assets::asset_key_hash("/index.html", high << 16) & 255) !=
             (assets::asset_key_hash("/index.html", 0) & 255);
  }
  // With well-mixed bits a seed keeps the old slot about once in 256, so nearly all 64 should move
  // and 48 leaves a wide margin. Without the hash's final mix the count would be 0, because xor
  // and multiplication never carry a high bit down into the low eight.
  EXPECT_GT(moved, 48);
}

}  // namespace
}  // namespace orvek::testing
