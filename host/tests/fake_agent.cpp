// Stands in for `java -jar orvek-agent.jar` in tests. Writes what it was started with to
// "<archive>.launched"; when the archive's text contains "listen" it accepts connections on
// 127.0.0.1:$ORVEK_AGENT_PORT like the real agent. Runs until it is killed.

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

extern char** environ;

int main(int argc, char** argv) {
  if (argc != 3 || std::strcmp(argv[1], "-jar") != 0) {
    std::fprintf(stderr, "fake agent: expected -jar <archive>\n");
    return 2;
  }
  const std::string archive = argv[2];
  {
    std::ofstream report(archive + ".launching");
    report << "pid=" << ::getpid() << "\n";
    for (int i = 0; i < argc; ++i) report << "arg=" << argv[i] << "\n";
    for (char** entry = environ; *entry != nullptr; ++entry) {
      if (std::strncmp(*entry, "ORVEK_AGENT_PORT=", 17) == 0) report << "env=" << *entry << "\n";
    }
  }
  std::filesystem::rename(archive + ".launching", archive + ".launched");

  std::ifstream in(archive);
  const std::string content{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  const char* port = std::getenv("ORVEK_AGENT_PORT");
  if (content.find("listen") != std::string::npos && port != nullptr) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    const int yes = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<std::uint16_t>(std::atoi(port)));
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 && ::listen(fd, 16) == 0) {
      std::fprintf(stderr, "fake agent: listening on 127.0.0.1:%s\n", port);
      while (true) {
        const int client = ::accept(fd, nullptr, nullptr);
        if (client >= 0) ::close(client);
      }
    }
    // Port taken (say, by another agent): keep running like a real agent stuck at start-up.
    std::fprintf(stderr, "fake agent: cannot listen on 127.0.0.1:%s\n", port);
  }
  while (true) ::pause();
}
