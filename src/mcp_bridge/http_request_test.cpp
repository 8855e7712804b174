#include "mcp_bridge/http_request.h"

#include <gtest/gtest.h>

namespace mcp_bridge {
namespace {

TEST(FormatRequestHeadTest, WritesEveryLineExactly) {
  const BridgeTarget target{"localhost", "/mcp?x=1", 47821};
  EXPECT_EQ(format_request_head(target, "s3cret", 123),
            "POST /mcp?x=1 HTTP/1.1\r\n"
            "Host: localhost:47821\r\n"
            "Content-Type: application/json\r\n"
            "Authorization: Bearer s3cret\r\n"
            "Content-Length: 123\r\n"
            "Connection: close\r\n"
            "\r\n");
}

TEST(FormatRequestHeadTest, SendsAuthorizationEvenWithoutToken) {
  const BridgeTarget target{"127.0.0.1", "/", 0};
  EXPECT_EQ(format_request_head(target, "", 0),
            "POST / HTTP/1.1\r\n"
            "Host: 127.0.0.1:0\r\n"
            "Content-Type: application/json\r\n"
            "Authorization: Bearer \r\n"
            "Content-Length: 0\r\n"
            "Connection: close\r\n"
            "\r\n");
}

}  // namespace
}  // namespace mcp_bridge
