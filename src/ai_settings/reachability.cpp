#include "ai_settings/reachability.h"

#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

#include "base/unique_fd.h"
#include "url/url.h"

namespace ai_settings {
namespace {

using Clock = std::chrono::steady_clock;

// More addresses than this are not tried: each costs a socket.
constexpr std::size_t kMaxEndpoints = 64;

struct Target {
  std::string host;
  std::string port;
};

// Host (without IPv6 brackets) and port of `address`, or nullopt.
std::optional<Target> target_of(std::string_view address) {
  auto parsed = url::parse(address);
  if (!parsed || !parsed->host || parsed->host->empty()) return std::nullopt;
  std::uint16_t port = 0;
  if (parsed->port) {
    port = *parsed->port;
  } else if (parsed->scheme == "http") {
    port = 80;
  } else if (parsed->scheme == "https") {
    port = 443;
  } else {
    return std::nullopt;
  }
  std::string_view host = *parsed->host;
  while (!host.empty() && host.front() == '[') host.remove_prefix(1);
  while (!host.empty() && host.back() == ']') host.remove_suffix(1);
  return Target{std::string(host), std::to_string(port)};
}

// What the resolving thread hands over; shared with it, as it may finish
// after the check has stopped waiting.
struct Resolution {
  std::mutex mutex;
  std::condition_variable done_signal;
  bool done = false;
  std::vector<Endpoint> endpoints;
};

// The resolved addresses, or none when resolution did not finish by
// `deadline`. A resolver still running then finishes on its own thread.
std::vector<Endpoint> resolve_until(const Resolver& resolve, const Target& target, Clock::time_point deadline) {
  auto shared = std::make_shared<Resolution>();
  std::thread([shared, resolve, target] {
    std::vector<Endpoint> endpoints = resolve(target.host, target.port);
    const std::lock_guard lock(shared->mutex);
    shared->endpoints = std::move(endpoints);
    shared->done = true;
    shared->done_signal.notify_all();
  }).detach();
  std::unique_lock lock(shared->mutex);
  if (!shared->done_signal.wait_until(lock, deadline, [&] { return shared->done; })) return {};
  return std::move(shared->endpoints);
}

// Whether the finished connect on `fd` succeeded.
bool connected(int fd) {
  int error = 0;
  socklen_t len = sizeof error;
  return ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &len) == 0 && error == 0;
}

// Starts a non-blocking connect to every endpoint and waits until one
// succeeds, all have failed, or `deadline` passes.
bool any_connects(const std::vector<Endpoint>& endpoints, Clock::time_point deadline) {
  std::deque<base::UniqueFd> sockets;
  std::vector<pollfd> pending;
  for (const Endpoint& e : endpoints) {
    if (sockets.size() == kMaxEndpoints) break;
    const int fd = ::socket(e.address.ss_family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) continue;
    sockets.emplace_back(fd);
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&e.address), e.length) == 0) return true;
    if (errno == EINPROGRESS) pending.push_back({fd, POLLOUT, 0});
  }
  while (!pending.empty()) {
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
    if (left.count() <= 0) return false;
    const int ready = ::poll(pending.data(), pending.size(), static_cast<int>(left.count()));
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) return false;
    for (const pollfd& p : pending) {
      if (p.revents != 0 && connected(p.fd)) return true;
    }
    std::erase_if(pending, [](const pollfd& p) { return p.revents != 0; });
  }
  return false;
}

}  // namespace

std::vector<Endpoint> system_resolve(const std::string& host, const std::string& port) {
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  hints.ai_flags = AI_NUMERICSERV;
  addrinfo* raw = nullptr;
  if (::getaddrinfo(host.c_str(), port.c_str(), &hints, &raw) != 0) return {};
  const base::AddrInfoList list(raw);
  std::vector<Endpoint> endpoints;
  for (const addrinfo* ai = list.get(); ai != nullptr; ai = ai->ai_next) {
    if (ai->ai_addrlen > sizeof(sockaddr_storage)) continue;
    Endpoint e;
    std::memcpy(&e.address, ai->ai_addr, ai->ai_addrlen);
    e.length = ai->ai_addrlen;
    endpoints.push_back(e);
  }
  return endpoints;
}

bool ollama_reachable(std::string_view address, std::chrono::milliseconds limit, const Resolver& resolve) {
  const Clock::time_point deadline = Clock::now() + limit;
  const auto target = target_of(address);
  if (!target) return false;
  const std::vector<Endpoint> endpoints = resolve_until(resolve, *target, deadline);
  return any_connects(endpoints, deadline);
}

}  // namespace ai_settings
