#include "mcp_bridge/http_request.h"

#include <fmt/format.h>

namespace mcp_bridge {
namespace {

// "Name: value\r\n", or nothing for an empty value.
std::string optional_line(std::string_view name, std::string_view value) {
  return value.empty() ? std::string() : fmt::format("{}: {}\r\n", name, value);
}

}  // namespace

std::string format_request_head(const BridgeTarget& target, std::string_view token,
                                size_t body_length, const SessionHeaders& session) {
  return fmt::format(
      "POST {} HTTP/1.1\r\n"
      "Host: {}:{}\r\n"
      "Content-Type: application/json\r\n"
      "Accept: application/json, text/event-stream\r\n"
      "Authorization: Bearer {}\r\n"
      "{}{}"
      "Content-Length: {}\r\n"
      "Connection: close\r\n"
      "\r\n",
      target.path, target.host, target.port, token,
      optional_line("Mcp-Session-Id", session.session_id),
      optional_line("MCP-Protocol-Version", session.protocol_version), body_length);
}

}  // namespace mcp_bridge
