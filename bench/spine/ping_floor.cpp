// Floor for request throughput: read lines through an 8192-byte buffer and
// answer each with a fixed line, written and flushed on its own.
#include <unistd.h>

#include <string_view>

int main() {
  constexpr std::string_view kReady = "{\"event\":\"core-ready\",\"payload\":{}}\n";
  constexpr std::string_view kPong = "{\"id\":1,\"ok\":\"pong\"}\n";
  if (::write(STDOUT_FILENO, kReady.data(), kReady.size()) < 0) return 1;
  char buffer[8192];
  for (ssize_t n; (n = ::read(STDIN_FILENO, buffer, sizeof buffer)) > 0;) {
    for (ssize_t i = 0; i < n; ++i) {
      if (buffer[i] == '\n' && ::write(STDOUT_FILENO, kPong.data(), kPong.size()) < 0) return 1;
    }
  }
  return 0;
}
