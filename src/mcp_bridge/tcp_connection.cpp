/*
 * Opens a blocking TCP connection to the endpoint: resolve lists addresses for the host and port,
 * connect_one tries each in turn, and the first socket that connects gets its receive and send
 * time-outs before TcpConnection owns it. write_all and read_some then loop over send and recv,
 * retrying on EINTR. errno_failure turns errno into a NetFailure, giving time-out errors the kind
 * kTimedOut.
 */
#include "mcp_bridge/tcp_connection.h"

#include <netdb.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>

#include <fmt/format.h>

#include "base/unique_fd.h"

namespace mcp_bridge {
namespace {

using base::AddrInfoList;

// A receive or send time-out set with SO_RCVTIMEO or SO_SNDTIMEO surfaces as EAGAIN or
// EWOULDBLOCK, and a connect that times out as ETIMEDOUT.
bool is_timeout_errno(int error) {
  return error == ETIMEDOUT || error == EAGAIN || error == EWOULDBLOCK;
}

Unexpected<NetFailure> errno_failure(std::string_view operation, int error) {
  if (is_timeout_errno(error)) {
    return net_failure(fmt::format("timed out: {}", operation), NetFailure::Kind::kTimedOut);
  }
  return net_failure(fmt::format("{}: {}", operation, std::strerror(error)));
}

timeval to_timeval(std::chrono::milliseconds duration) {
  // A zero timeval would mean "wait forever"; the shortest real wait is 1 µs.
  const auto micros = std::max<std::chrono::microseconds::rep>(
      std::chrono::duration_cast<std::chrono::microseconds>(duration).count(), 1);
  // For example 1500 ms gives 1,500,000 µs, so {1 s, 500000 µs}; the 600 s read default gives
  // {600, 0}.
  return timeval{static_cast<time_t>(micros / 1'000'000),
                 static_cast<suseconds_t>(micros % 1'000'000)};
}

NetResult<void> set_timeouts(int fd, Timeouts timeouts) {
  const timeval read = to_timeval(timeouts.read);
  const timeval write = to_timeval(timeouts.write);
  // The || short-circuits, so a failing first call reports its own errno and the write time-out is
  // never set.
  if (setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &read, sizeof read) != 0 ||
      setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &write, sizeof write) != 0) {
    return errno_failure("set socket time-out", errno);
  }
  return {};
}

NetResult<AddrInfoList> resolve(const std::string& host, uint16_t port) {
  addrinfo hints{};
  // AF_UNSPEC lets "localhost" resolve to both IPv4 and IPv6 addresses; AI_NUMERICSERV says the
  // service is the decimal port string, so no service name lookup is made.
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  hints.ai_flags = AI_NUMERICSERV;
  addrinfo* list = nullptr;
  const std::string service = std::to_string(port);
  const int rc = getaddrinfo(host.c_str(), service.c_str(), &hints, &list);
  if (rc != 0) return net_failure(fmt::format("resolve {}: {}", host, gai_strerror(rc)));
  return AddrInfoList(list);
}

// One connection attempt; returns the connected socket or the errno.
NetResult<int> connect_one(const addrinfo& address) {
  // SOCK_CLOEXEC keeps the socket from being inherited by programs this process executes.
  base::UniqueFd fd(::socket(address.ai_family, address.ai_socktype | SOCK_CLOEXEC, address.ai_protocol));
  if (fd.get() < 0) return errno_failure("socket", errno);
  if (::connect(fd.get(), address.ai_addr, address.ai_addrlen) != 0) {
    return errno_failure("connect", errno);
  }
  return fd.release();
}

}  // namespace

TcpConnection& TcpConnection::operator=(TcpConnection&& other) noexcept {
  // Guards self-move, which would otherwise close the socket and then keep its stale number.
  if (this != &other) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = std::exchange(other.fd_, -1);
  }
  return *this;
}

TcpConnection::~TcpConnection() {
  if (fd_ >= 0) ::close(fd_);
}

NetResult<TcpConnection> TcpConnection::open(const std::string& host, uint16_t port,
                                          Timeouts timeouts) {
  auto addresses = resolve(host, port);
  if (!addresses) return Unexpected<NetFailure>(std::move(addresses.error()));
  // Reported only when the resolver returns an empty list; any failed attempt overwrites it.
  NetFailure last_error{NetFailure::Kind::kOther, "connect: no address"};
  for (const addrinfo* a = addresses->get(); a != nullptr; a = a->ai_next) {
    auto fd = connect_one(*a);
    if (!fd) {
      last_error = std::move(fd.error());
      continue;
    }
    TcpConnection connection(*fd);
    // A time-out failure returns at once without trying further addresses; the connection's
    // destructor closes the socket.
    if (auto set = set_timeouts(connection.fd_, timeouts); !set) {
      return Unexpected<NetFailure>(std::move(set.error()));
    }
    return connection;
  }
  return Unexpected<NetFailure>(std::move(last_error));
}

NetResult<void> TcpConnection::write_all(std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t sent = ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    if (sent < 0) {
      if (errno == EINTR) continue;
      return errno_failure("write", errno);
    }
    // send may take fewer bytes than offered: with 10 bytes and 4 sent, the remaining 6 go on the
    // next pass.
    bytes.remove_prefix(static_cast<size_t>(sent));
  }
  return {};
}

NetResult<size_t> TcpConnection::read_some(std::span<char> buffer) {
  for (;;) {
    const ssize_t got = ::recv(fd_, buffer.data(), buffer.size(), 0);
    if (got >= 0) return static_cast<size_t>(got);
    // A signal interrupting the wait retries it; any other error ends the read.
    if (errno != EINTR) return errno_failure("read", errno);
  }
}

}  // namespace mcp_bridge
