/*
 * Checks format_request_head byte for byte against whole expected heads: a query in the path, an
 * empty token with port 0, and a session with both optional lines.
 */
#include "mcp_bridge/http_request.h"

#include <gtest/gtest.h>

namespace mcp_bridge {
namespace {

TEST(FormatRequestHeadTest, WritesEveryLineExactly) {
  struct Case {
    BridgeTarget target;
    std::string_view token;
    size_t length;
    SessionHeaders session;
    std::string_view want;
  };
  // The second case has only a protocol version, so its head carries MCP-Protocol-Version but no
  // Mcp-Session-Id line.
  const Case kCases[] = {
      {{"localhost", "/mcp?x=1", 47821}, "s3cret", 123, {},
       "POST /mcp?x=1 HTTP/1.1\r\n"
       "Host: localhost:47821\r\n"
       "Content-Type: application/json\r\n"
       "Accept: application/json, text/event-stream\r\n"
       "Authorization: Bearer s3cret\r\n"
       "Content-Length: 123\r\n"
       "Connection: close\r\n"
       "\r\n"},
      // The Authorization line goes out even without a token.
      {{"127.0.0.1", "/", 0}, "", 0, {"", "2025-06-18"},
       "POST / HTTP/1.1\r\n"
       "Host: 127.0.0.1:0\r\n"
       "Content-Type: application/json\r\n"
       "Accept: application/json, text/event-stream\r\n"
       "Authorization: Bearer \r\n"
       "MCP-Protocol-Version: 2025-06-18\r\n"
       "Content-Length: 0\r\n"
       "Connection: close\r\n"
       "\r\n"},
      {{"127.0.0.1", "/mcp", 9}, "t", 2, {"a1-b2", "2025-03-26"},
       "POST /mcp HTTP/1.1\r\n"
       "Host: 127.0.0.1:9\r\n"
       "Content-Type: application/json\r\n"
       "Accept: application/json, text/event-stream\r\n"
       "Authorization: Bearer t\r\n"
       "Mcp-Session-Id: a1-b2\r\n"
       "MCP-Protocol-Version: 2025-03-26\r\n"
       "Content-Length: 2\r\n"
       "Connection: close\r\n"
       "\r\n"},
  };
  for (const Case& c : kCases) {
    // The expected head labels the case, so a failure shows which one broke.
    SCOPED_TRACE(c.want);
    EXPECT_EQ(format_request_head(c.target, c.token, c.length, c.session), c.want);
  }
}

}  // namespace
}  // namespace mcp_bridge
