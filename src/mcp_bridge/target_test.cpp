/*
 * Table-driven checks of parse_target: every accepted URL must yield exactly the expected host,
 * path and port, and every refused one must yield nothing.
 */
#include "mcp_bridge/target.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

namespace mcp_bridge {
namespace {

TEST(ParseTargetTest, AcceptsLoopbackHttpUrls) {
  struct Case {
    std::string_view url;
    BridgeTarget want;
  };
  // Leading zeros and one "+" on the port are accepted ("0080" and "+80" both give 80), and a path
  // after the authority is kept verbatim, even "//", a query with fragment, or a colon.
  const Case kCases[] = {
      {kDefaultEndpoint, {"127.0.0.1", "/mcp", 47821}},
      {"http://localhost:8080/mcp", {"localhost", "/mcp", 8080}},
      {"http://127.0.0.1:9", {"127.0.0.1", "/mcp", 9}},  // no path: the default one
      {"http://127.0.0.1:9/", {"127.0.0.1", "/", 9}},
      {"http://127.0.0.1:0/x", {"127.0.0.1", "/x", 0}},
      {"http://127.0.0.1:65535/x", {"127.0.0.1", "/x", 65535}},
      {"http://127.0.0.1:+80/x", {"127.0.0.1", "/x", 80}},
      {"http://127.0.0.1:0080/x", {"127.0.0.1", "/x", 80}},
      {"http://127.0.0.1:80/a/b?q=1#f", {"127.0.0.1", "/a/b?q=1#f", 80}},
      {"http://127.0.0.1:80//", {"127.0.0.1", "//", 80}},
      {"http://127.0.0.1:80/a:b", {"127.0.0.1", "/a:b", 80}},  // colon after the slash
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.url);
    const std::optional<BridgeTarget> got = parse_target(c.url);
    // ASSERT ends the test here, before *got could dereference an empty optional.
    ASSERT_TRUE(got.has_value());
    EXPECT_EQ(*got, c.want);
  }
}

TEST(ParseTargetTest, RefusesEverythingElse) {
  const std::string_view kCases[] = {
      "",
      "http://",
      "http:/",
      "https://127.0.0.1:8080/mcp",
      "HTTP://127.0.0.1:8080/mcp",
      "ftp://127.0.0.1:8080/mcp",
      " http://127.0.0.1:8080/mcp",
      "http://example.com:8080/mcp",
      "http://127.0.0.2:8080/mcp",
      "http://LOCALHOST:8080/mcp",
      "http://[::1]:8080/mcp",
      "http://user@127.0.0.1:8080/mcp",
      "http://127.0.0.1/mcp",        // no port
      "http://127.0.0.1:/mcp",       // empty port
      "http://127.0.0.1:+/mcp",
      "http://127.0.0.1:-/mcp",
      "http://127.0.0.1:-1/mcp",
      "http://127.0.0.1:++80/mcp",
      "http://127.0.0.1:65536/mcp",
      "http://127.0.0.1:99999999999/mcp",
      "http://127.0.0.1:80 /mcp",
      "http://127.0.0.1: 80/mcp",
      "http://127.0.0.1:0x50/mcp",
      "http://127.0.0.1:8080:80/mcp",  // the last colon splits: host keeps a port
      "http://127.0.0.1:8080/a b",
      "http://127.0.0.1:8080/a\rb",
      "http://127.0.0.1:8080/a\nHost: evil",
  };
  for (const std::string_view url : kCases) {
    // The "{:?}" format escapes the string, so cases holding CR or LF print readably in a failure
    // trace.
    SCOPED_TRACE(fmt::format("{:?}", url));
    EXPECT_FALSE(parse_target(url).has_value());
  }
}

}  // namespace
}  // namespace mcp_bridge
