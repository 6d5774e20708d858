/*
 * Checks the order of the Java and archive candidates against a made-up machine in a temp folder.
 * Most of the tests create just the files they need, build an AgentSearch by hand and compare the
 * path that comes back. The last two go through `from_host` instead, with JAVA_HOME replaced while
 * they run.
 */
#include "agent/agent_search.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include "platform/paths.h"
#include "test_support.h"

namespace orvek::agent {
namespace {

using orvek::testing::ScopedEnv;
using orvek::testing::TempDir;
using orvek::testing::write_file;
namespace fs = std::filesystem;

// An installed copy, a Java installation and a source checkout in one temp folder; each
// part exists only once a test creates it.
struct Machine {
  TempDir temp;
  fs::path bundle() const { return temp.path() / "bundle"; }
  fs::path packaged_java() const { return bundle() / "agent/runtime/bin/java"; }
  fs::path packaged_jar() const { return bundle() / "agent/orvek-agent.jar"; }
  fs::path java_home() const { return temp.path() / "jdk"; }
  fs::path source_dir() const { return temp.path() / "checkout/host/src"; }
  fs::path development_jar() const { return temp.path() / "checkout/backend/agent/build/libs/orvek-agent.jar"; }

  // The source folder has to exist even when nothing is in it: the development archive is reached
  // through ".." steps from there, and these resolve only through real folders. The bundle path is
  // passed whether or not it was created.
  AgentSearch search(std::optional<std::string> home = std::nullopt) const {
    fs::create_directories(source_dir());
    return {.resource_dir = bundle(), .java_home = std::move(home), .source_dir = source_dir()};
  }
};

// WithoutJava is a folder that has an empty bin; WithJava adds the launcher to it. Unset and Empty
// differ in the optional: no value against an empty string.
enum class Home { Unset, Empty, WithoutJava, WithJava };
enum class Expect { Packaged, FromHome, BareName };

struct JavaCase {
  const char* name;
  bool packaged;
  Home home;
  Expect expected;
};

constexpr JavaCase JAVA_CASES[] = {
    {"packaged runtime wins over JAVA_HOME", true, Home::WithJava, Expect::Packaged},
    {"packaged runtime without JAVA_HOME", true, Home::Unset, Expect::Packaged},
    {"JAVA_HOME when nothing is packaged", false, Home::WithJava, Expect::FromHome},
    {"JAVA_HOME without bin/java falls through", false, Home::WithoutJava, Expect::BareName},
    {"empty JAVA_HOME counts as unset", false, Home::Empty, Expect::BareName},
    {"nothing at all gives the bare name", false, Home::Unset, Expect::BareName},
};

// Every row gets its own Machine, so files from one row cannot satisfy a later one. Rows with both
// a packaged runtime and a JAVA_HOME prove the order; the others prove the fall-through.
TEST(AgentSearch, JavaCandidatesInOrder) {
  for (const auto& c : JAVA_CASES) {
    SCOPED_TRACE(c.name);
    Machine machine;
    // Empty files are enough, since the search asks only whether the path exists and starts
    // nothing.
    if (c.packaged) write_file(machine.packaged_java(), "", true);
    std::optional<std::string> home;
    if (c.home == Home::Empty) home = "";
    if (c.home == Home::WithoutJava || c.home == Home::WithJava) {
      fs::create_directories(machine.java_home() / "bin");
      home = machine.java_home().string();
    }
    if (c.home == Home::WithJava) write_file(machine.java_home() / "bin/java", "", true);

    const auto found = find_java(machine.search(home));

    switch (c.expected) {
      case Expect::Packaged: EXPECT_EQ(found, machine.packaged_java()); break;
      case Expect::FromHome: EXPECT_EQ(found, machine.java_home() / "bin/java"); break;
      case Expect::BareName: EXPECT_EQ(found, fs::path("java")); break;
    }
  }
}

// The relative candidate "" / bin / java would start whatever bin/java the current folder holds.
TEST(AgentSearch, EmptyJavaHomeIgnoresJavaInCurrentFolder) {
  Machine machine;
  write_file(machine.temp.path() / "bin/java", "", true);
  // The current folder belongs to the whole process, so it is put back before the check and before
  // the temp folder is removed.
  const auto previous = fs::current_path();
  fs::current_path(machine.temp.path());

  const auto found = find_java(machine.search(""));

  fs::current_path(previous);
  EXPECT_EQ(found, fs::path("java"));
}

// The packaged files do exist here, so getting the bare name and the development archive shows
// that they were passed over, not merely absent.
TEST(AgentSearch, UnknownResourceDirSkipsPackagedCandidates) {
  Machine machine;
  write_file(machine.packaged_java(), "", true);
  write_file(machine.packaged_jar(), "");
  write_file(machine.development_jar(), "");
  auto search = machine.search();
  search.resource_dir.reset();

  EXPECT_EQ(find_java(search), fs::path("java"));
  const auto jar = find_agent_jar(search);
  ASSERT_TRUE(jar.ok()) << jar.error().message;
  // The development path comes back resolved, and the temp folder may itself lie behind a symbolic
  // link, so the expected path is resolved as well.
  EXPECT_EQ(jar.value(), fs::canonical(machine.development_jar()));
}

TEST(AgentSearch, PackagedArchiveWinsOverDevelopmentOutput) {
  Machine machine;
  write_file(machine.packaged_jar(), "");
  write_file(machine.development_jar(), "");

  const auto jar = find_agent_jar(machine.search());

  ASSERT_TRUE(jar.ok()) << jar.error().message;
  // A packaged path is returned just as it was joined, so it is compared without resolving.
  EXPECT_EQ(jar.value(), machine.packaged_jar());
}

// The development output is returned resolved: no "..", no symbolic links.
TEST(AgentSearch, DevelopmentArchiveInCanonicalForm) {
  Machine machine;
  write_file(machine.development_jar(), "");
  fs::create_directories(machine.temp.path() / "elsewhere");
  fs::create_directory_symlink(machine.temp.path() / "checkout", machine.temp.path() / "elsewhere/link");
  auto search = machine.search();
  // Joined with the relative archive path this gives
  // elsewhere/link/host/./src/../../backend/agent/..., which holds a link, a "." and two ".."
  // steps to resolve.
  search.source_dir = machine.temp.path() / "elsewhere/link/host/./src";

  const auto jar = find_agent_jar(search);

  ASSERT_TRUE(jar.ok()) << jar.error().message;
  EXPECT_EQ(jar.value(), fs::canonical(machine.development_jar()));
  EXPECT_EQ(jar.value().string().find(".."), std::string::npos);
  EXPECT_EQ(jar.value().string().find("link"), std::string::npos);
}

TEST(AgentSearch, MissingArchiveIsAnErrorWithTheBundleHint) {
  Machine machine;
  // With Java in place, the archive is the one thing the bundle lacks.
  write_file(machine.packaged_java(), "", true);

  const auto jar = find_agent_jar(machine.search());

  ASSERT_FALSE(jar.ok());
  EXPECT_TRUE(jar.error().message.starts_with("Could not locate orvek-agent.jar.")) << jar.error().message;
  EXPECT_TRUE(jar.error().message.ends_with("; for a bundle, run scripts/stage-agent.sh.")) << jar.error().message;
}

TEST(AgentSearch, FromHostUsesExecutableFolderAndCompiledSourceFolder) {
  ScopedEnv home("JAVA_HOME", "/opt/some-jdk");
  const auto search = AgentSearch::from_host();

  ASSERT_TRUE(search.resource_dir.has_value());
  // On Linux /proc/self/exe links to the running program, which here is the test binary.
  EXPECT_EQ(*search.resource_dir, fs::canonical("/proc/self/exe").parent_path());
  EXPECT_EQ(search.java_home, "/opt/some-jdk");
  // The source folder is fixed at compile time, so this holds where the checkout is still at the
  // place it was built from.
  EXPECT_TRUE(fs::exists(search.source_dir / "agent/agent_search.cpp")) << search.source_dir;
}

TEST(AgentSearch, JavaHomeThatIsNotTextCountsAsUnset) {
  // The bytes FF and FE never occur in UTF-8, so the value cannot be read as text.
  ScopedEnv home("JAVA_HOME", std::string("/opt/jdk-\xFF\xFE"));
  EXPECT_FALSE(AgentSearch::from_host().java_home.has_value());
}

}  // namespace
}  // namespace orvek::agent
