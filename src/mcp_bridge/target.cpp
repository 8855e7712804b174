#include "mcp_bridge/target.h"

#include "mcp_bridge/decimal.h"

namespace mcp_bridge {
namespace {

constexpr std::string_view kScheme = "http://";
constexpr std::string_view kPathWhenMissing = "/mcp";

bool is_allowed_host(std::string_view host) {
  return host == "127.0.0.1" || host == "localhost";
}

}  // namespace

std::optional<BridgeTarget> parse_target(std::string_view url) {
  if (url.size() <= 6 || !url.starts_with(kScheme)) return std::nullopt;
  const std::string_view rest = url.substr(kScheme.size());

  const size_t slash = rest.find('/');
  const std::string_view authority = rest.substr(0, slash);
  const std::string_view path =
      slash == std::string_view::npos ? kPathWhenMissing : rest.substr(slash);

  const size_t colon = authority.rfind(':');
  if (colon == std::string_view::npos) return std::nullopt;
  const std::string_view host = authority.substr(0, colon);
  if (!is_allowed_host(host)) return std::nullopt;
  const std::optional<uint16_t> port = parse_u16_decimal(authority.substr(colon + 1));
  if (!port) return std::nullopt;

  // For example "/a\nHost: evil" is refused here.
  if (path.find_first_of(" \r\n") != std::string_view::npos) return std::nullopt;
  return BridgeTarget{std::string(host), std::string(path), *port};
}

}  // namespace mcp_bridge
