/*
 * Builds the text of HTTP/1.1 request heads for the endpoint with fmt::format, each ending with
 * the empty line so a body can follow directly.
 */
#include "mcp_bridge/http_request.h"

#include <fmt/format.h>

namespace mcp_bridge {
namespace {

// "Name: value\r\n", or nothing for an empty value.
std::string optional_line(std::string_view name, std::string_view value) {
  // Dropping the whole line rather than sending an empty value lets one format string serve
  // sessions with or without each value.
  return value.empty() ? std::string() : fmt::format("{}: {}\r\n", name, value);
}

}  // namespace

std::string format_request_head(const BridgeTarget& target, std::string_view token,
                                size_t body_length, const SessionHeaders& session) {
  // The header order is fixed; Content-Length is the body's byte count, and the optional session
  // lines sit between Authorization and Content-Length.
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

std::string format_bodiless_head(std::string_view method, const BridgeTarget& target,
                                 std::string_view token, const SessionHeaders& session,
                                 std::string_view last_event_id) {
  // Only GET gets an Accept line, and no Content-Type or Content-Length is written, since no body
  // follows.
  return fmt::format(
      "{} {} HTTP/1.1\r\n"
      "Host: {}:{}\r\n"
      "{}"
      "Authorization: Bearer {}\r\n"
      "{}{}{}"
      "Connection: close\r\n"
      "\r\n",
      method, target.path, target.host, target.port,
      method == "GET" ? "Accept: text/event-stream\r\n" : "", token,
      optional_line("Mcp-Session-Id", session.session_id),
      optional_line("MCP-Protocol-Version", session.protocol_version),
      optional_line("Last-Event-ID", last_event_id));
}

}  // namespace mcp_bridge
