// Helpers shared by the bridge's unit tests: an output channel whose lines
// can be read back, and loopback ports in known states.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "mcp_bridge/output_channel.h"

namespace mcp_bridge::test_support {

// An OutputChannel over a temporary file.
class CapturedOutput {
 public:
  CapturedOutput() : file_(std::tmpfile()), channel_(file_.get()) {}

  OutputChannel& channel() { return channel_; }

  // Everything written so far, split at line feeds (the last one dropped).
  std::vector<std::string> lines() {
    std::fflush(file_.get());
    std::rewind(file_.get());
    std::vector<std::string> result;
    std::string current;
    for (int c = std::fgetc(file_.get()); c != EOF; c = std::fgetc(file_.get())) {
      if (c == '\n') {
        result.push_back(std::exchange(current, {}));
      } else {
        current += static_cast<char>(c);
      }
    }
    if (!current.empty()) result.push_back(current);
    std::fseek(file_.get(), 0, SEEK_END);
    return result;
  }

 private:
  struct FileClose {
    void operator()(std::FILE* f) const noexcept { std::fclose(f); }
  };
  std::unique_ptr<std::FILE, FileClose> file_;
  OutputChannel channel_;
};

// A loopback socket bound to a free port; listening when asked. Nothing ever
// accepts, but the kernel completes connections into the backlog, so a peer
// connects and then waits forever for an answer.
class LoopbackPort {
 public:
  explicit LoopbackPort(bool listening) : fd_(::socket(AF_INET, SOCK_STREAM, 0)) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    ::bind(fd_, reinterpret_cast<sockaddr*>(&address), length);
    ::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length);
    port_ = ntohs(address.sin_port);
    if (listening) ::listen(fd_, 16);
  }
  LoopbackPort(const LoopbackPort&) = delete;
  LoopbackPort& operator=(const LoopbackPort&) = delete;
  ~LoopbackPort() { ::close(fd_); }

  uint16_t port() const { return port_; }

 private:
  int fd_;
  uint16_t port_ = 0;
};

}  // namespace mcp_bridge::test_support
