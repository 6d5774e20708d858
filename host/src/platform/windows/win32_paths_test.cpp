/*
 * Checks the Windows path and environment functions against the real system, using a non-ASCII
 * name, a temporary folder and the running test program.
 */
#include <gtest/gtest.h>

#include "platform/paths.h"
#include "test_support.h"

namespace orvek::platform {
namespace {

using orvek::testing::ScopedEnv;
using orvek::testing::TempDir;
using orvek::testing::write_file;
namespace fs = std::filesystem;

// "café ✓": the ANSI code page would lose it; the wide calls keep it.
const std::string NON_ASCII = "caf\xC3\xA9 \xE2\x9C\x93";

TEST(Win32Paths, EnvironmentValuesAreUtf8AndUnsetIsEmpty) {
  {
    ScopedEnv set("ORVEK_TEST_VALUE", NON_ASCII);
    EXPECT_EQ(environment_variable("ORVEK_TEST_VALUE"), NON_ASCII);
    EXPECT_EQ(environment_variable("orvek_test_value"), NON_ASCII);  // names ignore case
  }
  // ScopedEnv was destroyed with the block above, so the name must now read as unset, which
  // differs from an empty value.
  EXPECT_EQ(environment_variable("ORVEK_TEST_VALUE"), std::nullopt);
}

TEST(Win32Paths, ExistingPathsAreCanonicalEvenUnderNonAsciiFolders) {
  TempDir temp;
  const fs::path folder = temp.path() / path_from_text(NON_ASCII);
  write_file(folder / "orvek-agent.jar", "");

  // Goes out of the folder and back in, so a function that merely returned its input would leave
  // the \"..\" that is looked for below.
  const auto canonical = canonical_existing(folder / ".." / path_from_text(NON_ASCII) / "orvek-agent.jar");

  ASSERT_TRUE(canonical.has_value());
  EXPECT_TRUE(path_exists(*canonical)) << path_text(*canonical);
  const auto text = path_text(*canonical);
  EXPECT_TRUE(text.ends_with("\\" + NON_ASCII + "\\orvek-agent.jar")) << text;
  EXPECT_EQ(text.find(".."), std::string::npos) << text;
  EXPECT_FALSE(canonical_existing(folder / "missing.jar").has_value());
  EXPECT_FALSE(path_exists(folder / "missing.jar"));
}

TEST(Win32Paths, ExecutableFolderHoldsTheRunningProgram) {
  const auto folder = executable_dir();
  ASSERT_TRUE(folder.has_value());
  // Holds only while the test program is built under this file name.
  EXPECT_TRUE(fs::exists(*folder / "orvek_tests.exe")) << path_text(*folder);
  EXPECT_EQ(java_executable_name(), "java.exe");
}

}  // namespace
}  // namespace orvek::platform
