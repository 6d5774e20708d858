// Stands in for `java -jar orvek-agent.jar [arguments]` in tests. Writes what it was started with to
// "<archive>.launched"; when the archive's text contains "listen" it serves 127.0.0.1:$ORVEK_AGENT_PORT
// like an agent with no clusters (and one export download), appending each request line and its Origin to "<archive>.requests"
// so a test can see that the page reached it. Runs until it is killed. Started with anything
// but "-jar <archive>" it exits at once with status 2. Builds for Linux and Windows.

#ifdef _WIN32
#include <process.h>
#include <winsock2.h>
#define environ _environ
using socket_handle = SOCKET;
constexpr int SEND_FLAGS = 0;
#else
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
extern char** environ;
using socket_handle = int;
constexpr int SEND_FLAGS = MSG_NOSIGNAL;
#endif

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <thread>

namespace {

void close_socket(socket_handle socket) {
#ifdef _WIN32
  closesocket(socket);
#else
  ::close(socket);
#endif
}

[[noreturn]] void run_until_killed() {
  while (true) std::this_thread::sleep_for(std::chrono::hours(1));
}

// The request line and Origin header of one request, as the page sent them.
std::string request_summary(const std::string& request) {
  const std::string line = request.substr(0, request.find("\r\n"));
  std::string origin = "none";
  for (std::string_view name : {"\r\nOrigin: ", "\r\norigin: "}) {
    const auto at = request.find(name);
    if (at != std::string::npos) {
      const auto start = at + name.size();
      origin = request.substr(start, request.find("\r\n", start) - start);
    }
  }
  return line + " origin=" + origin + "\n";
}

// Answers one HTTP request: healthy, with an empty page for any list, to the web view's origin only.
void answer(socket_handle client, const std::string& archive) {
  std::string request;
  char buffer[4096];
  while (request.find("\r\n\r\n") == std::string::npos && request.size() < 65536) {
    const auto read = ::recv(client, buffer, sizeof buffer, 0);
    if (read <= 0) return;
    request.append(buffer, static_cast<std::size_t>(read));
  }
  std::ofstream(archive + ".requests", std::ios::app | std::ios::binary) << request_summary(request);
  const bool health = request.starts_with("GET /actuator/health");
  // An export's download, as the agent streams it: JSON Lines offered as a file of that name.
  const bool download = request.starts_with("GET /api/v1/downloads/");
  const std::string body = health     ? R"({"status":"UP"})"
                           : download ? "{\"partition\":0,\"offset\":0,\"value\":\"aGVsbG8=\"}\n"
                                      : R"({"content":[],"totalElements":0})";
  const std::string type = download ? "application/x-ndjson\r\nContent-Disposition: attachment; filename=\"orders.ndjson\""
                                    : "application/json";
  const std::string response = "HTTP/1.1 200 OK\r\nContent-Type: " + type + "\r\n"
                               "Access-Control-Allow-Origin: orvek://localhost\r\nConnection: close\r\n"
                               "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
  // A page that went away mid-answer is no concern of the test's.
  (void)::send(client, response.data(), static_cast<int>(response.size()), SEND_FLAGS);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3 || std::strcmp(argv[1], "-jar") != 0) {
    std::fprintf(stderr, "fake agent: expected -jar <archive> [arguments]\n");
    return 2;
  }
  const std::string archive = argv[2];
  {
    std::ofstream report(archive + ".launching", std::ios::binary);
    report << "pid=" << ::getpid() << "\n";
    for (int i = 0; i < argc; ++i) report << "arg=" << argv[i] << "\n";
    report << "cwd=" << std::filesystem::current_path().string() << "\n";
    for (char** entry = environ; *entry != nullptr; ++entry) {
      if (std::strncmp(*entry, "ORVEK_AGENT_PORT=", 17) == 0 || std::strncmp(*entry, "MALLOC_", 7) == 0) {
        report << "env=" << *entry << "\n";
      }
    }
  }
  std::filesystem::rename(archive + ".launching", archive + ".launched");

  std::ifstream in(archive);
  const std::string content{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  const char* port = std::getenv("ORVEK_AGENT_PORT");
  if (content.find("listen") != std::string::npos && port != nullptr) {
#ifdef _WIN32
    WSADATA winsock;
    WSAStartup(MAKEWORD(2, 2), &winsock);
#endif
    const socket_handle fd = ::socket(AF_INET, SOCK_STREAM, 0);
    const int yes = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, reinterpret_cast<const char*>(&yes), sizeof yes);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<std::uint16_t>(std::atoi(port)));
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 && ::listen(fd, 16) == 0) {
      std::fprintf(stderr, "fake agent: listening on 127.0.0.1:%s\n", port);
      while (true) {
        const socket_handle client = ::accept(fd, nullptr, nullptr);
        if (client == static_cast<socket_handle>(-1)) continue;
        answer(client, archive);
        close_socket(client);
      }
    }
    // Port taken (say, by another agent): keep running like a real agent stuck at start-up.
    std::fprintf(stderr, "fake agent: cannot listen on 127.0.0.1:%s\n", port);
  }
  run_until_killed();
}
