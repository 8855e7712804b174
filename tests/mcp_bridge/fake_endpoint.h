// A small HTTP/1.1 server on a loopback port standing in for the browser's
// MCP endpoint in tests and benchmarks. It records every request and answers
// each with whatever the test's responder returns.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "base/result.h"

namespace mcp_bridge::e2e {

struct ReceivedRequest {
  std::string raw;   // every byte received, head and body
  std::string head;  // up to, not including, the blank line
  std::string body;  // Content-Length bytes after the blank line
};

struct CannedReply {
  std::string bytes;                    // sent as is, then the connection is closed
  std::chrono::milliseconds delay{0};  // wait before sending
};

// The whole answer to a request: status line, headers, blank line, body.
// Adds Content-Length unless `headers` already hold their own framing.
std::string http_reply(std::string_view status_line, std::string_view body,
                       std::string_view headers = "");

// Serves one thread per connection until destroyed. The responder runs on
// those threads, so it must be thread-safe.
class FakeEndpoint {
 public:
  using Responder = std::function<CannedReply(const ReceivedRequest&)>;

  // Listens on 127.0.0.1 at `port`, 0 meaning any free port.
  [[nodiscard]] static Result<std::unique_ptr<FakeEndpoint>> start(Responder responder,
                                                                   uint16_t port = 0);
  FakeEndpoint(const FakeEndpoint&) = delete;
  FakeEndpoint& operator=(const FakeEndpoint&) = delete;
  // Stops accepting and waits for the connections in progress.
  ~FakeEndpoint();

  uint16_t port() const { return port_; }
  // "http://127.0.0.1:<port><path>".
  std::string url(std::string_view path = "/mcp") const;
  // The requests completely received so far, in arrival order.
  std::vector<ReceivedRequest> requests() const;

 private:
  FakeEndpoint(int listen_fd, uint16_t port, Responder responder);
  void accept_loop();
  void serve(int client_fd);

  const int listen_fd_;
  const uint16_t port_;
  const Responder responder_;
  std::atomic<bool> stopping_{false};
  mutable std::mutex mutex_;
  std::vector<ReceivedRequest> requests_;  // guarded by mutex_
  std::vector<std::thread> connections_;   // guarded by mutex_
  std::thread acceptor_;
};

}  // namespace mcp_bridge::e2e
