/*
 * Supplies the file, port and polling helpers that are the same on every platform. Tests put their
 * files below a TempDir and use eventually to wait for what another process does, often by calling
 * read_file repeatedly. The folder goes with its TempDir, which must therefore outlive whatever
 * still uses the files.
 */
#include "test_support.h"

#include <fstream>
#include <random>
#include <stdexcept>
#include <thread>

namespace orvek::testing {

TempDir::TempDir() {
  std::random_device random;
  const auto base = std::filesystem::temp_directory_path();
  // create_directory is false when the name is taken; another random name is then tried.
  for (int attempt = 0; attempt < 100; ++attempt) {
    path_ = base / ("orvek-test-" + std::to_string(random()));
    if (std::filesystem::create_directory(path_)) return;
  }
  throw std::runtime_error("cannot create a temp folder in " + base.string());
}

TempDir::~TempDir() {
  std::error_code ignored;
  // With an error code the call does not throw for a file it cannot remove; an exception leaving a
  // destructor would end the test program.
  std::filesystem::remove_all(path_, ignored);
}

std::uint16_t unused_port() {
  Listener listener;
  return listener.port();
}

void write_file(const std::filesystem::path& path, const std::string& content, bool executable) {
  std::filesystem::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << content;
  if (executable) {
    std::filesystem::permissions(path, std::filesystem::perms::owner_exec | std::filesystem::perms::group_exec,
                                 std::filesystem::perm_options::add);
  }
}

std::string read_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  // A file that is missing or cannot be opened reads as "", so a poll may start before the file
  // exists.
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

bool eventually(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (!done()) {
    // One last check after the deadline counts a condition that came true during the sleep; even a
    // zero timeout asks at least once.
    if (std::chrono::steady_clock::now() > deadline) return done();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return true;
}

}  // namespace orvek::testing
