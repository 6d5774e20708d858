/*
 * Implements the stream, environment, socket and process parts of the test support with Win32 and
 * C runtime calls. CapturedStream, ScopedEnv and Listener take hold of process-wide state when
 * constructed and give it back when destroyed, so nested captures of one stream, or settings of
 * one variable, must end in reverse order. The process checks keep nothing between calls.
 */
#include <winsock2.h>
#include <windows.h>
// After windows.h, which it needs.
#include <fcntl.h>
#include <io.h>

#include <stdexcept>

#include "platform/windows/win32_text.h"
#include "test_support.h"

namespace orvek::testing {

CapturedStream::CapturedStream(int fd) : fd_(fd), saved_(::_dup(fd)) {
  // Output buffered before the capture must reach the old target; flushed after the switch, it
  // would land in the file.
  std::fflush(nullptr);
  const int file = ::_wopen((dir_.path() / "stream").c_str(), _O_WRONLY | _O_CREAT | _O_TRUNC | _O_BINARY, 0600);
  ::_dup2(file, fd_);
  ::_close(file);
}

CapturedStream::~CapturedStream() {
  // Captured output still buffered goes to the file before the descriptor points back at the saved
  // stream.
  std::fflush(nullptr);
  ::_dup2(saved_, fd_);
  ::_close(saved_);
}

// The C runtime writes standard streams in text mode, where each "\n" becomes "\r\n".
std::string CapturedStream::text() const {
  std::fflush(nullptr);
  std::string text = read_file(dir_.path() / "stream");
  std::string lines;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Drops a carriage return only before a line feed: "a\r\nb\rc" becomes "a\nb\rc".
    if (!(text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')) lines.push_back(text[i]);
  }
  return lines;
}

// The host reads its environment through the wide system calls, so the tests set it there.
ScopedEnv::ScopedEnv(const char* name, std::optional<std::string> value) : name_(name) {
  const std::wstring wide_name = platform::to_wide(name_);
  const DWORD size = GetEnvironmentVariableW(wide_name.c_str(), nullptr, 0);
  if (size > 0) {
    std::wstring old(size, L'\0');
    // The first call counts the terminating null and this one does not: for "abc" they return 4
    // and 3, so the resize trims the extra character.
    old.resize(GetEnvironmentVariableW(wide_name.c_str(), old.data(), size));
    saved_ = platform::to_utf8(old);
  }
  // A null value removes the variable. The temporary wide string lives until the call returns.
  SetEnvironmentVariableW(wide_name.c_str(), value ? platform::to_wide(*value).c_str() : nullptr);
}

ScopedEnv::~ScopedEnv() {
  SetEnvironmentVariableW(platform::to_wide(name_).c_str(), saved_ ? platform::to_wide(*saved_).c_str() : nullptr);
}

Listener::Listener(std::uint16_t port) {
  WSADATA winsock;
  if (WSAStartup(MAKEWORD(2, 2), &winsock) != 0) throw std::runtime_error("cannot start Winsock");
  const SOCKET handle = ::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
  socket_ = static_cast<std::uintptr_t>(handle);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(port);
  int length = sizeof address;
  // With port 0 the system picks one at bind, and getsockname writes it back into the address,
  // from which port_ is read.
  if (handle == INVALID_SOCKET || ::bind(handle, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
      ::listen(handle, 16) != 0 || ::getsockname(handle, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    closesocket(handle);
    // The destructor does not run when a constructor throws, so the Winsock start is undone here.
    WSACleanup();
    throw std::runtime_error("cannot listen on loopback");
  }
  port_ = ntohs(address.sin_port);
}

Listener::~Listener() {
  closesocket(static_cast<SOCKET>(socket_));
  WSACleanup();
}

bool process_exists(long pid) {
  HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, static_cast<DWORD>(pid));
  if (process == nullptr) return false;
  DWORD exit_code = 0;
  // An ended process can still be opened while someone holds a handle to it, so the exit code
  // decides.
  const bool running = GetExitCodeProcess(process, &exit_code) && exit_code == STILL_ACTIVE;
  CloseHandle(process);
  return running;
}

bool process_gone(long pid) { return !process_exists(pid); }

// Wine keeps sockets in its server process, so its socket table names no owner (process 0).
bool socket_owners_hidden() {
  HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
  return ntdll != nullptr && GetProcAddress(ntdll, "wine_get_version") != nullptr;
}

}  // namespace orvek::testing
