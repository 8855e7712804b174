#include "mcp_bridge/http_response.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

namespace mcp_bridge {
namespace {

TEST(ParseHttpResponseTest, ReadsStatusAndBody) {
  struct Case {
    std::string_view raw;
    uint16_t status;
    std::string_view body;
  };
  const Case kCases[] = {
      {"HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\n{}", 200, "{}"},
      {"HTTP/1.1 202 Accepted\r\n\r\n", 202, ""},
      {"HTTP/1.0 500\r\n\r\noops", 500, "oops"},
      {"HTTP/1.1  \t 404   Not Found\r\n\r\n", 404, ""},
      {"HTTP/1.1 +201 Created\r\n\r\n", 201, ""},
      {"HTTP/1.1\xe3\x80\x80" "204 No Content\r\n\r\n", 204, ""},  // ideographic space
      {"HTTP/1.1 200 OK\r\n\r\n", 200, ""},
      // Content-Length is not consulted: everything after the head is body.
      {"HTTP/1.1 200 OK\r\nContent-Length: 1\r\n\r\nabc", 200, "abc"},
      // Only the first blank line ends the head.
      {"HTTP/1.1 200 OK\r\n\r\na\r\n\r\nb", 200, "a\r\n\r\nb"},
      // Invalid UTF-8 in the body is replaced.
      {"HTTP/1.1 200 OK\r\n\r\na\xffz", 200, "a\xef\xbf\xbdz"},
      {"HTTP/1.1 200 OK\xff\r\n\r\n{}", 200, "{}"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(fmt::format("{:?}", c.raw));
    const Result<HttpResponse> got = parse_http_response(c.raw);
    ASSERT_TRUE(got.has_value()) << got.error();
    EXPECT_EQ(got->status, c.status);
    EXPECT_EQ(got->body, c.body);
  }
}

TEST(ParseHttpResponseTest, FailsWithoutHeadEndOrStatus) {
  struct Case {
    std::string_view raw;
    std::string_view error;
  };
  const Case kCases[] = {
      {"", "bad response"},
      {"HTTP/1.1 200 OK\r\n", "bad response"},
      {"HTTP/1.1 200 OK\n\n{}", "bad response"},
      {"HTTP/1.1 200 OK\r\n\r", "bad response"},
      {"\r\n\r\n", "bad status"},
      {"HTTP/1.1\r\n\r\n", "bad status"},
      {"HTTP/1.1 OK 200\r\n\r\n", "bad status"},
      {"HTTP/1.1 70000 Big\r\n\r\n", "bad status"},
      {"HTTP/1.1 -1 Negative\r\n\r\n", "bad status"},
      {"HTTP/1.1 2OO OK\r\n\r\n", "bad status"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(fmt::format("{:?}", c.raw));
    const Result<HttpResponse> got = parse_http_response(c.raw);
    ASSERT_FALSE(got.has_value());
    EXPECT_EQ(got.error(), c.error);
  }
}

TEST(ParseHttpResponseTest, DecodesChunkedBodyOnlyWhenHeadSaysSo) {
  constexpr std::string_view kChunked = "4\r\nWiki\r\n5\r\npedia\r\n0\r\n\r\n";
  struct Case {
    std::string_view header;
    bool chunked;
  };
  const Case kCases[] = {
      {"Transfer-Encoding: chunked", true},
      {"TRANSFER-ENCODING:CHUNKED", true},
      {"transfer-encoding :  chun ked", true},  // every space goes, not only the edges
      {"Transfer-Encoding:\tchunked", false},   // only spaces are removed
      {"Transfer-Encoding: gzip, chunked", false},
      {"X-Transfer-Encoding: chunked", false},
      {"Content-Length: 31", false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.header);
    const std::string raw = fmt::format("HTTP/1.1 200 OK\r\n{}\r\n\r\n{}", c.header, kChunked);
    const Result<HttpResponse> got = parse_http_response(raw);
    ASSERT_TRUE(got.has_value());
    EXPECT_EQ(got->body, c.chunked ? "Wikipedia" : kChunked);
  }
}

TEST(DecodeChunkedBodyTest, DecodesLeniently) {
  struct Case {
    std::string_view body;
    std::string_view want;
  };
  const Case kCases[] = {
      {"4\r\nWiki\r\n5\r\npedia\r\n0\r\n\r\n", "Wikipedia"},
      {"4\r\nWiki\r\n5\r\npedia\r\n", "Wikipedia"},           // no last chunk
      {"a\r\n0123456789\r\n0\r\n\r\n", "0123456789"},        // hexadecimal size
      {"A\r\n0123456789\r\n0\r\n\r\n", "0123456789"},
      {"+4\r\nWiki\r\n0\r\n\r\n", "Wiki"},
      {" 4 ;name=value\r\nWiki\r\n0\r\n\r\n", "Wiki"},       // extension and spaces
      {"4\r\nWiki\r\n0\r\nTrailer: x\r\n\r\n", "Wiki"},      // trailers ignored
      {"4\r\nWiki\r\n0\r\n\r\n5\r\nextra\r\n", "Wiki"},      // stops at size 0
      {"8\r\nWiki", "Wiki"},                                 // chunk cut short
      {"4\r\nWikiXY3\r\nabc\r\n", "Wikiabc"},                // the 2 bytes after data are skipped unread
      {"4\r\nWiki\r\nzz\r\nmore\r\n", "Wiki"},               // unreadable size stops
      {"4\r\nWiki\r\n\r\nmore\r\n", "Wiki"},                 // empty size stops
      {"4\r\nWiki\r\n-1\r\nmore\r\n", "Wiki"},
      {"4\r\nWiki\r\n++1\r\nm\r\n", "Wiki"},
      {"4\r\nWiki\r\n+\r\nm\r\n", "Wiki"},
      {"4\r\nWiki\r\n0x1\r\nm\r\n", "Wiki"},
      {"4\r\nWiki\r\n10000000000000000\r\nm\r\n", "Wiki"},   // does not fit
      {"4\r\nWiki\r\n1", "Wiki"},                            // size line without line end
      {"4\r\nWiki", "Wiki"},
      {"4", ""},
      {"", ""},
      {"Wiki", ""},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(fmt::format("{:?}", c.body));
    EXPECT_EQ(decode_chunked_body(c.body), c.want);
  }
}

}  // namespace
}  // namespace mcp_bridge
