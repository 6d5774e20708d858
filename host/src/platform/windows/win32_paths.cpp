/*
 * Answers path and environment queries with the wide Windows calls, so characters outside the ANSI
 * code page survive. Paths stay wide throughout, while variable names and values pass through
 * to_wide and to_utf8. An empty optional reports failure.
 */
#include <windows.h>

#include "platform/paths.h"
#include "platform/windows/win32_text.h"

namespace orvek::platform {

std::string_view java_executable_name() { return "java.exe"; }

std::optional<std::filesystem::path> executable_dir() {
  std::wstring buffer(MAX_PATH, L'\0');
  while (true) {
    const DWORD length = GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
    if (length == 0) return std::nullopt;
    // A full buffer means the path was cut short; try again with more room.
    if (length < buffer.size()) {
      buffer.resize(length);
      return std::filesystem::path(buffer).parent_path();
    }
    // MAX_PATH is 260, so the tries use 260, 520, 1040 characters and so on.
    buffer.resize(buffer.size() * 2);
  }
}

std::optional<std::string> environment_variable(std::string_view name) {
  const std::wstring wide_name = to_wide(name);
  const DWORD size = GetEnvironmentVariableW(wide_name.c_str(), nullptr, 0);
  // Without a buffer the call returns the size including the final NUL: a set but empty variable
  // gives 1, and 0 means failure.
  if (size == 0) return std::nullopt;
  std::wstring value(size, L'\0');
  const DWORD length = GetEnvironmentVariableW(wide_name.c_str(), value.data(), size);
  if (length == 0 && GetLastError() == ERROR_ENVVAR_NOT_FOUND) return std::nullopt;
  value.resize(length);
  return to_utf8(value);
}

// The final path of the file as the system names it, in extended-length form ("\\?\C:\…"),
// the form that is handed to Java and printed.
std::optional<std::filesystem::path> canonical_existing(const std::filesystem::path& path) {
  // Access 0 is enough to query the name, and FILE_FLAG_BACKUP_SEMANTICS lets the call open
  // folders as well as files.
  HANDLE file = CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                            OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (file == INVALID_HANDLE_VALUE) return std::nullopt;
  std::wstring buffer(MAX_PATH, L'\0');
  DWORD length = GetFinalPathNameByHandleW(file, buffer.data(), static_cast<DWORD>(buffer.size()), VOLUME_NAME_DOS);
  // A short buffer makes the call return the size needed, with the NUL; success returns the length
  // without it. A 299-character path first gives 300, then 299 in a buffer of 301.
  if (length >= buffer.size()) {
    buffer.resize(length + 1);
    length = GetFinalPathNameByHandleW(file, buffer.data(), static_cast<DWORD>(buffer.size()), VOLUME_NAME_DOS);
  }
  CloseHandle(file);
  // Also refuses a path that outgrew the second buffer.
  if (length == 0 || length >= buffer.size()) return std::nullopt;
  buffer.resize(length);
  return std::filesystem::path(buffer);
}

bool path_exists(const std::filesystem::path& path) {
  return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

}  // namespace orvek::platform
