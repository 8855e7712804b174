// Where the bridge posts messages: the browser's local MCP endpoint, taken
// from one "http://host:port/path" URL.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace mcp_bridge {

// Parsed once at start and shared read-only by every worker.
struct BridgeTarget {
  std::string host;  // "127.0.0.1" or "localhost", as written in the URL
  std::string path;  // request path, always beginning with "/"
  uint16_t port = 0;

  friend bool operator==(const BridgeTarget&, const BridgeTarget&) = default;
};

// Used when ORVANTA_MCP_URL is unset.
inline constexpr std::string_view kDefaultEndpoint = "http://127.0.0.1:47821/mcp";

// Parses an endpoint URL of the form "http://HOST:PORT[/PATH]". HOST must be
// exactly "127.0.0.1" or "localhost"; PORT is 0 to 65535 in decimal with an
// optional leading "+"; a missing path means "/mcp". The path is kept as
// written (a query stays part of it) but must hold no space, carriage return
// or line feed, since it goes verbatim into the request line. Anything else,
// "https" included, gives nothing.
std::optional<BridgeTarget> parse_target(std::string_view url);

}  // namespace mcp_bridge
