#include <winsock2.h>
#include <ws2tcpip.h>
// After the socket headers, which must come before windows.h.
#include <iphlpapi.h>
#include <windows.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/tcp.h"
#include "platform/windows/win32_text.h"

namespace orvek::platform {
namespace {

// Winsock is started once for the process and never shut down: the probe may still be
// running when the process ends.
bool winsock_ready() {
  static const bool ready = [] {
    WSADATA data;
    return WSAStartup(MAKEWORD(2, 2), &data) == 0;
  }();
  return ready;
}

// One of the system's tables of listening TCP sockets with their owning process ids.
Result<std::vector<char>> listener_table(ULONG family) {
  std::vector<char> table;
  DWORD size = 0;
  DWORD result = ERROR_INSUFFICIENT_BUFFER;
  // The table may grow between asking for its size and reading it.
  while (result == ERROR_INSUFFICIENT_BUFFER) {
    table.resize(size);
    result = GetExtendedTcpTable(table.data(), &size, FALSE, family, TCP_TABLE_OWNER_PID_LISTENER, 0);
  }
  if (result != NO_ERROR) return Error{system_message(result)};
  return table;
}

// Processes listening where a connection to 127.0.0.1:port can arrive: 127.0.0.1 or any
// IPv4 address, any IPv6 address (dual-stack) or the IPv4-mapped 127.0.0.1.
Result<std::vector<DWORD>> loopback_listener_pids(std::uint16_t port) {
  std::vector<DWORD> pids;
  auto v4 = listener_table(AF_INET);
  if (!v4) return v4.error();
  const auto* v4_rows = reinterpret_cast<const MIB_TCPTABLE_OWNER_PID*>(v4.value().data());
  for (DWORD i = 0; i < v4_rows->dwNumEntries; ++i) {
    const auto& row = v4_rows->table[i];
    const bool reaches = row.dwLocalAddr == htonl(INADDR_LOOPBACK) || row.dwLocalAddr == htonl(INADDR_ANY);
    if (reaches && ntohs(static_cast<u_short>(row.dwLocalPort)) == port) pids.push_back(row.dwOwningPid);
  }
  // Unavailable where IPv6 is switched off; then nothing listens there either.
  if (auto v6 = listener_table(AF_INET6)) {
    IN6_ADDR mapped_loopback{};
    inet_pton(AF_INET6, "::ffff:127.0.0.1", &mapped_loopback);
    const auto* v6_rows = reinterpret_cast<const MIB_TCP6TABLE_OWNER_PID*>(v6.value().data());
    for (DWORD i = 0; i < v6_rows->dwNumEntries; ++i) {
      const auto& row = v6_rows->table[i];
      const auto* address = reinterpret_cast<const IN6_ADDR*>(row.ucLocalAddr);
      const bool reaches = IN6_IS_ADDR_UNSPECIFIED(address) || IN6_ADDR_EQUAL(address, &mapped_loopback);
      if (reaches && ntohs(static_cast<u_short>(row.dwLocalPort)) == port) pids.push_back(row.dwOwningPid);
    }
  }
  return pids;
}

// The user (a TOKEN_USER with its SID) a process runs as; empty when the process may not
// be asked, as another user's or the system's processes may not.
std::optional<std::vector<BYTE>> process_user(HANDLE process) {
  HANDLE token = nullptr;
  if (!OpenProcessToken(process, TOKEN_QUERY, &token)) return std::nullopt;
  DWORD size = 0;
  GetTokenInformation(token, TokenUser, nullptr, 0, &size);  // fails, telling the size
  std::vector<BYTE> user(size);
  const bool read = size > 0 && GetTokenInformation(token, TokenUser, user.data(), size, &size);
  CloseHandle(token);
  if (!read) return std::nullopt;
  return user;
}

std::optional<std::vector<BYTE>> process_user(DWORD pid) {
  HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid);
  if (process == nullptr) return std::nullopt;
  auto user = process_user(process);
  CloseHandle(process);
  return user;
}

PSID sid_of(std::vector<BYTE>& user) { return reinterpret_cast<TOKEN_USER*>(user.data())->User.Sid; }

// "DOMAIN\name (process 1234)", or only the process when its user cannot be read.
std::string describe_owner(DWORD pid, std::optional<std::vector<BYTE>>& user) {
  const std::string process = "process " + std::to_string(pid);
  if (!user) return process + ", whose user cannot be read";
  wchar_t name[256];
  wchar_t domain[256];
  DWORD name_size = 256;
  DWORD domain_size = 256;
  SID_NAME_USE use;
  if (!LookupAccountSidW(nullptr, sid_of(*user), name, &name_size, domain, &domain_size, &use)) return process;
  const auto text = to_utf8(std::wstring(domain) + L"\\" + name);
  return text ? *text + " (" + process + ")" : process;
}

}  // namespace

bool try_connect(std::string_view literal_host, std::uint16_t port) {
  if (!winsock_ready()) return false;
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  hints.ai_flags = AI_NUMERICHOST | AI_NUMERICSERV;
  addrinfo* addresses = nullptr;
  const std::string host(literal_host);
  const std::string service = std::to_string(port);
  if (getaddrinfo(host.c_str(), service.c_str(), &hints, &addresses) != 0) return false;

  bool connected = false;
  for (addrinfo* address = addresses; address != nullptr && !connected; address = address->ai_next) {
    const SOCKET socket = ::socket(address->ai_family, address->ai_socktype, address->ai_protocol);
    if (socket == INVALID_SOCKET) continue;
    connected = ::connect(socket, address->ai_addr, static_cast<int>(address->ai_addrlen)) == 0;
    closesocket(socket);
  }
  freeaddrinfo(addresses);
  return connected;
}

Result<ListenerHolder> loopback_listener_holder(std::uint16_t port) {
  auto pids = loopback_listener_pids(port);
  if (!pids) return pids.error();
  if (pids.value().empty()) return ListenerHolder{ListenerHolder::Kind::Nobody, {}};
  auto self = process_user(GetCurrentProcess());
  if (!self) return Error{"cannot read the host's own user: " + system_message(GetLastError())};
  // A process that may not be asked for its user is not known to be the host's user's.
  for (DWORD pid : pids.value()) {
    auto owner = process_user(pid);
    if (!owner || !EqualSid(sid_of(*owner), sid_of(*self))) {
      return ListenerHolder{ListenerHolder::Kind::OtherUser, describe_owner(pid, owner)};
    }
  }
  return ListenerHolder{ListenerHolder::Kind::CurrentUser, {}};
}

}  // namespace orvek::platform
