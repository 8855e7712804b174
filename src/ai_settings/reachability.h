// Whether a local Ollama program accepts connections at an address.
#pragma once

#include <sys/socket.h>

#include <chrono>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace ai_settings {

// The whole check, name resolution included, takes at most about this long:
// the service answers nothing else meanwhile.
inline constexpr std::chrono::milliseconds kReachabilityLimit{2000};

// One address to connect to.
struct Endpoint {
  sockaddr_storage address{};
  socklen_t length = 0;
};

// Resolves `host` and `port` (a decimal number) to the addresses to try; none
// when the name does not resolve. May block for long (a dead name server):
// the check runs it on a thread of its own and stops waiting at its limit,
// so it must own everything it uses.
using Resolver = std::function<std::vector<Endpoint>(const std::string& host, const std::string& port)>;

// The system resolver (getaddrinfo, TCP addresses of any family).
std::vector<Endpoint> system_resolve(const std::string& host, const std::string& port);

// Parses `address` as a URL, resolves its host with `resolve` and tries a TCP
// connection to every resolved address at once. True as soon as one
// connection is made; the connections are closed at once and nothing is ever
// sent. False when the address does not parse, has no host, has neither an
// explicit port nor a scheme default (http 80, https 443), does not resolve,
// or no connection succeeds, all within `limit` from the call.
bool ollama_reachable(std::string_view address, std::chrono::milliseconds limit = kReachabilityLimit,
                      const Resolver& resolve = system_resolve);

}  // namespace ai_settings
