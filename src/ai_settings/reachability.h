// Whether a local Ollama program accepts connections at an address.
#pragma once

#include <chrono>
#include <string_view>

namespace ai_settings {

inline constexpr std::chrono::milliseconds kConnectTimeout{800};

// Parses `address` as a URL, resolves its host with the system resolver and
// tries a TCP connection to each resolved address in the resolver's order,
// each for at most `timeout`. True as soon as one connection is made; that
// connection is closed at once and nothing is ever sent. False when the
// address does not parse, has no host, has neither an explicit port nor a
// scheme default (http 80, https 443), does not resolve, or no connection
// succeeds.
bool ollama_reachable(std::string_view address, std::chrono::milliseconds timeout = kConnectTimeout);

}  // namespace ai_settings
