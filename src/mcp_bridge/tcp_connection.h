// A blocking TCP client connection with per-call time-outs, just enough for
// one HTTP exchange that ends when the server closes.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <span>
#include <string_view>
#include <utility>

#include "mcp_bridge/net_failure.h"

namespace mcp_bridge {

// How long one read or one write may wait before the exchange gives up.
struct Timeouts {
  std::chrono::milliseconds read;
  std::chrono::milliseconds write;
};

// A local endpoint may think for a long time (a tool run); writing a small
// request to it should never stall.
inline constexpr Timeouts kDefaultTimeouts{std::chrono::seconds(600), std::chrono::seconds(30)};

// Owns one connected socket; closes it on destruction. Move-only.
class TcpConnection {
 public:
  TcpConnection(TcpConnection&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
  TcpConnection& operator=(TcpConnection&& other) noexcept;
  TcpConnection(const TcpConnection&) = delete;
  TcpConnection& operator=(const TcpConnection&) = delete;
  ~TcpConnection();

  // Resolves `host` and connects to `port`, trying the addresses in the
  // order the resolver gives them until one accepts; a failure reports the
  // last attempt's error. The connect itself waits as long as the system
  // lets it. The connection's reads and writes then use `timeouts`.
  [[nodiscard]] static NetResult<TcpConnection> open(const std::string& host, uint16_t port,
                                                     Timeouts timeouts);

  // Sends all of `bytes`. A peer that has gone away is an error, never a
  // signal.
  [[nodiscard]] NetResult<void> write_all(std::string_view bytes);

  // Waits for the next bytes from the peer and stores them at the start of
  // `buffer`; returns how many there are, 0 once the peer has closed its
  // side.
  [[nodiscard]] NetResult<size_t> read_some(std::span<char> buffer);

  // The socket, for shutting it down from another thread; still owned here.
  int native_handle() const { return fd_; }

 private:
  explicit TcpConnection(int fd) : fd_(fd) {}

  int fd_ = -1;
};

}  // namespace mcp_bridge
