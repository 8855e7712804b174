#include "ai_settings/reachability.h"

#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <memory>
#include <optional>
#include <string>

#include "base/unique_fd.h"
#include "url/url.h"

namespace ai_settings {
namespace {

using base::AddrInfoList;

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

// A non-blocking connect that waits at most `timeout` for the handshake.
bool connects(const addrinfo& ai, std::chrono::milliseconds timeout) {
  base::UniqueFd sock(::socket(ai.ai_family, ai.ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, ai.ai_protocol));
  if (sock.get() < 0) return false;
  if (::connect(sock.get(), ai.ai_addr, ai.ai_addrlen) == 0) return true;
  if (errno != EINPROGRESS) return false;
  pollfd pfd{sock.get(), POLLOUT, 0};
  int ready;
  do {
    ready = ::poll(&pfd, 1, static_cast<int>(timeout.count()));
  } while (ready < 0 && errno == EINTR);
  if (ready <= 0) return false;
  int error = 0;
  socklen_t len = sizeof error;
  if (::getsockopt(sock.get(), SOL_SOCKET, SO_ERROR, &error, &len) != 0) return false;
  return error == 0;
}

}  // namespace

bool ollama_reachable(std::string_view address, std::chrono::milliseconds timeout) {
  const auto target = target_of(address);
  if (!target) return false;
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  hints.ai_flags = AI_NUMERICSERV;
  addrinfo* raw = nullptr;
  if (::getaddrinfo(target->host.c_str(), target->port.c_str(), &hints, &raw) != 0) return false;
  const AddrInfoList list(raw);
  for (const addrinfo* ai = list.get(); ai != nullptr; ai = ai->ai_next) {
    if (connects(*ai, timeout)) return true;
  }
  return false;
}

}  // namespace ai_settings
