/*
 * Decides which Java launcher and which agent archive the host uses, by testing candidate paths on
 * disk in a fixed order. `from_host` gathers the facts once, and both searches then work from that
 * value alone, apart from the file system itself. A copy packaged beside the executable wins in
 * both. They differ at the end: the Java search falls back to a bare name, the archive search to
 * an error.
 */
#include "agent/agent_search.h"

#include "platform/paths.h"

namespace orvek::agent {
namespace {

constexpr const char* AGENT_FOLDER = "agent";
constexpr const char* ARCHIVE_NAME = "orvek-agent.jar";
constexpr const char* RUNTIME_FOLDER = "runtime";
constexpr const char* JAVA_BIN_FOLDER = "bin";
// Relative to the source folder: from checkout/host/src the two ".." steps lead to checkout, then
// down into backend/agent.
constexpr const char* DEVELOPMENT_ARCHIVE = "../../backend/agent/build/libs/orvek-agent.jar";

constexpr const char* ARCHIVE_MISSING =
    "Could not locate orvek-agent.jar. For a development run, build it once with `make agent` "
    "(the agent project's own build); for a bundle, run scripts/stage-agent.sh.";

std::filesystem::path joined(const std::filesystem::path& base, std::initializer_list<std::string_view> parts) {
  auto path = base;
  for (auto part : parts) path /= platform::path_from_text(part);
  return path;
}

}  // namespace

AgentSearch AgentSearch::from_host() {
  return {.resource_dir = platform::executable_dir(),
          .java_home = platform::environment_variable("JAVA_HOME"),
          .source_dir = platform::path_from_text(ORVEK_HOST_SOURCE_DIR)};
}

std::filesystem::path find_java(const AgentSearch& search) {
  const auto java = platform::java_executable_name();
  if (search.resource_dir) {
    auto packaged = joined(*search.resource_dir, {AGENT_FOLDER, RUNTIME_FOLDER, JAVA_BIN_FOLDER, java});
    if (platform::path_exists(packaged)) return packaged;
  }
  // An empty JAVA_HOME counts as unset: "" / bin / java would run a launcher from
  // whatever folder the host happened to be started in.
  if (search.java_home && !search.java_home->empty()) {
    auto from_home = joined(platform::path_from_text(*search.java_home), {JAVA_BIN_FOLDER, java});
    if (platform::path_exists(from_home)) return from_home;
  }
  // Not checked here: a bare name has no folder, so a missing Java shows up only when the launch
  // fails.
  return platform::path_from_text(java);
}

Result<std::filesystem::path> find_agent_jar(const AgentSearch& search) {
  if (search.resource_dir) {
    auto packaged = joined(*search.resource_dir, {AGENT_FOLDER, ARCHIVE_NAME});
    if (platform::path_exists(packaged)) return packaged;
  }
  // Joined part by part, so the platform's own separator is used throughout.
  auto relative = search.source_dir;
  for (const auto& part : std::filesystem::path(DEVELOPMENT_ARCHIVE)) relative /= part;
  // Resolving comes first because the joined path still contains ".." steps; without a result the
  // search ends in the error below.
  if (auto development = platform::canonical_existing(relative)) {
    if (platform::path_exists(*development)) return *development;
  }
  return Error{ARCHIVE_MISSING};
}

}  // namespace orvek::agent
