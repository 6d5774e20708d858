#include "platform/download_name.h"

#include <system_error>

namespace orvek::platform {

namespace fs = std::filesystem;

std::string safe_download_name(std::string_view suggested) {
  // Only the last part of a path-like suggestion names the file.
  const auto slash = suggested.find_last_of("/\\");
  if (slash != std::string_view::npos) suggested.remove_prefix(slash + 1);
  std::string name;
  for (char c : suggested) {
    if (static_cast<unsigned char>(c) >= 0x20 && c != 0x7f) name += c;
  }
  const auto first = name.find_first_not_of(" .");
  if (first == std::string::npos) return "download";
  // A leading dot would hide the file; trailing spaces and dots confuse other systems' tools.
  name = name.substr(first, name.find_last_not_of(" .") + 1 - first);
  return name;
}

fs::path unused_download_path(const fs::path& folder, const std::string& name) {
  const fs::path plain = folder / name;
  std::error_code error;
  if (!fs::exists(plain, error)) return plain;
  const fs::path stem = fs::path(name).stem();
  const fs::path extension = fs::path(name).extension();
  for (int n = 1;; ++n) {
    fs::path candidate = folder / (stem.string() + " (" + std::to_string(n) + ")" + extension.string());
    if (!fs::exists(candidate, error)) return candidate;
  }
}

}  // namespace orvek::platform
