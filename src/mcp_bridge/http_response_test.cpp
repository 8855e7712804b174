/*
 * Tests for reading HTTP answers. parse_http_response is checked on whole answers for status, body
 * framing, UTF-8 replacement and failures. decode_chunked_body and ChunkedDecoder get bodies both
 * whole and one byte at a time, and parse_response_head is checked field by field. ResponseReader
 * is fed in pieces while a RecordingObserver keeps the order of its head and event calls. Each
 * test runs a table of cases under a SCOPED_TRACE of its input, so a failure names the case.
 */
#include "mcp_bridge/http_response.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

namespace mcp_bridge {
namespace {

// The status is the second white-space-separated word. An ideographic space separates words, and a
// leading "+" is accepted. Content-Length bounds the body: a length of 1 over "abc" gives "a", and
// a length of 9 over the same three bytes gives all three, because the input ends first. "-1" and
// "1x" are not all digits, so they count as absent and the body runs to the end.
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
      // Content-Length ends the body; without it the body runs to the end.
      {"HTTP/1.1 200 OK\r\nContent-Length: 1\r\n\r\nabc", 200, "a"},
      {"HTTP/1.1 200 OK\r\ncontent-length:  0 \r\n\r\nabc", 200, ""},
      {"HTTP/1.1 200 OK\r\nContent-Length: 9\r\n\r\nabc", 200, "abc"},
      {"HTTP/1.1 200 OK\r\nContent-Length: -1\r\n\r\nabc", 200, "abc"},
      {"HTTP/1.1 200 OK\r\nContent-Length: 1x\r\n\r\nabc", 200, "abc"},
      // Only the first blank line ends the head.
      {"HTTP/1.1 200 OK\r\n\r\na\r\n\r\nb", 200, "a\r\n\r\nb"},
      // Invalid UTF-8 in the body is replaced.
      {"HTTP/1.1 200 OK\r\n\r\na\xffz", 200, "a\xef\xbf\xbdz"},
      {"HTTP/1.1 200 OK\xff\r\n\r\n{}", 200, "{}"},
  };
  for (const Case& c : kCases) {
    // The "{:?}" format writes the input escaped, so CR, LF and invalid bytes show up readably in
    // the trace.
    SCOPED_TRACE(fmt::format("{:?}", c.raw));
    const NetResult<HttpResponse> got = parse_http_response(c.raw);
    // ASSERT ends the case before got is dereferenced, and it prints the failure detail.
    ASSERT_TRUE(got.has_value()) << got.error().detail;
    EXPECT_EQ(got->head.status, c.status);
    EXPECT_EQ(got->body, c.body);
  }
}

// "bad response" means no "\r\n\r\n" was seen: bare LF line ends and a head one byte short of the
// blank line never complete. "bad status" means the head completed but its second word is missing,
// is not a decimal number ("2OO" uses letters), is negative, or exceeds 65535 (70000).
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
    const NetResult<HttpResponse> got = parse_http_response(c.raw);
    ASSERT_FALSE(got.has_value());
    EXPECT_EQ(got.error().detail, c.error);
  }
}

// The same chunked bytes are sent under different headers. Only a line that, lower-cased and with
// every space removed, equals "transfer-encoding:chunked" gets the body decoded. A tab, a second
// coding or a prefixed name leaves the raw 24 bytes as the body; Content-Length: 31 exceeds them,
// so all 24 are kept.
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
    const NetResult<HttpResponse> got = parse_http_response(raw);
    ASSERT_TRUE(got.has_value());
    EXPECT_EQ(got->body, c.chunked ? "Wikipedia" : kChunked);
  }
}

// The lenient rules in the decoder. In "4\r\nWikiXY3\r\nabc\r\n", the two bytes "XY" after the
// four data bytes are skipped as if they were CR LF, then "3" is read as the next size, giving
// "Wikiabc". "10000000000000000" is 2^64 in hexadecimal, one more than a 64-bit size can hold, so
// decoding stops there.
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
    // Arriving byte by byte changes nothing.
    ChunkedDecoder decoder;
    std::string decoded;
    // One byte per feed means a size line, a chunk and the skipped line end are all split across
    // calls. This checks that the state kept between feeds gives the same result as decoding
    // whole.
    for (const char byte : c.body) decoder.feed(std::string_view(&byte, 1), decoded);
    EXPECT_EQ(decoded, c.want);
  }
}

// The decoder finishes only once a stopping size line has its CR LF: "0\r\n" finishes and so does
// an unreadable "zz\r\n", but a bare "0" still waits for its line end.
TEST(ChunkedDecoderTest, FinishesAtLastChunkOrUnreadableSize) {
  struct Case {
    std::string_view body;
    bool finished;
  };
  const Case kCases[] = {
      {"4\r\nWiki\r\n0\r\n", true},
      {"4\r\nWiki\r\nzz\r\n", true},
      {"4\r\nWiki\r\n0", false},
      {"4\r\nWiki\r\n", false},
      {"4\r\nWi", false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(fmt::format("{:?}", c.body));
    ChunkedDecoder decoder;
    std::string decoded;
    decoder.feed(c.body, decoded);
    EXPECT_EQ(decoder.finished(), c.finished);
  }
}

// ResponseHead fields are listed in order: status, chunked, event_stream, session_id,
// content_length. The session id loses surrounding blanks, tabs included ("\t x y \t" gives "x
// y"). An empty value gives an empty string, not none. The media type matches regardless of case,
// and parameters after ";" are ignored.
TEST(ParseResponseHeadTest, ReadsContentTypeAndSession) {
  struct Case {
    std::string_view head;
    ResponseHead want;
  };
  const Case kCases[] = {
      {"HTTP/1.1 200 OK\r\nContent-Type: text/event-stream\r\nmcp-session-id: abc-1",
       {200, false, true, "abc-1", std::nullopt}},
      {"HTTP/1.1 200 OK\r\ncontent-type:Text/Event-Stream; charset=utf-8\r\n"
       "Transfer-Encoding: chunked\r\nMCP-SESSION-ID:\t x y \t",
       {200, true, true, "x y", std::nullopt}},
      {"HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nMcp-Session-Id: \r\n"
       "Content-Length: 12",
       {200, false, false, "", 12}},
      {"HTTP/1.1 406 Not Acceptable\r\nX-Content-Type: text/event-stream",
       {406, false, false, std::nullopt, std::nullopt}},
      // The status line is no header, whatever it says.
      {"HTTP/1.1 200 Content-Type: text/event-stream",
       {200, false, false, std::nullopt, std::nullopt}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(fmt::format("{:?}", c.head));
    const Result<ResponseHead> got = parse_response_head(c.head);
    ASSERT_TRUE(got.has_value()) << got.error();
    EXPECT_EQ(*got, c.want);
  }
}

// Records what a ResponseReader reports, in order.
class RecordingObserver final : public AnswerObserver {
 public:
  void on_head(const ResponseHead& head) override {
    calls.push_back(fmt::format("head {}", head.status));
  }
  void on_event(std::string_view data) override { calls.push_back("event " + std::string(data)); }

  std::vector<std::string> calls;
};

// Neither the head call nor any event happens before the blank line completes across two feeds.
// Chunk size 0x11 is 17 bytes, exactly "data: 1\n\ndata: 2\n", so only event 1 is complete. The
// second event waits for the single "\n" of the next chunk. "0\r\n" then ends the body even
// without a final CR LF.
TEST(ResponseReaderTest, HandsOnEventsAsTheyArrive) {
  RecordingObserver observer;
  ResponseReader reader(observer);
  ASSERT_TRUE(reader.feed("HTTP/1.1 200 OK\r\nContent-Type: text/event-stream\r\n"
                          "Transfer-Encoding: chunked\r").has_value());
  EXPECT_TRUE(observer.calls.empty());
  ASSERT_TRUE(reader.feed("\n\r\n11\r\ndata: 1\n\ndata: 2\n\r\n").has_value());
  EXPECT_EQ(observer.calls, (std::vector<std::string>{"head 200", "event 1"}));
  EXPECT_FALSE(reader.body_ended());
  ASSERT_TRUE(reader.feed("1\r\n\n\r\n0\r\n").has_value());
  EXPECT_EQ(observer.calls, (std::vector<std::string>{"head 200", "event 1", "event 2"}));
  EXPECT_TRUE(reader.body_ended());
  const NetResult<HttpResponse> got = reader.finish();
  ASSERT_TRUE(got.has_value());
  EXPECT_EQ(got->body, "");
  EXPECT_EQ(got->failure, std::nullopt);
}

// Only event streams report "stream ended early". That happens when a chunked one is cut inside a
// chunk, or a Content-Length of 9 gets only the 7 bytes of "data: x". An event stream with no
// framing ends at close and counts as complete. A cut-short chunked non-event body is not flagged.
// A read error after the head becomes the failure, while finish still succeeds.
TEST(ResponseReaderTest, TellsHowTheAnswerEnded) {
  const NetFailure kEndedEarly{NetFailure::Kind::kOther, "stream ended early"};
  const NetFailure kReset{NetFailure::Kind::kOther, "read: Connection reset by peer"};
  const NetFailure kTimedOut{NetFailure::Kind::kTimedOut, "timed out: read"};
  struct Case {
    std::string_view raw;
    std::optional<NetFailure> read_error;
    std::optional<NetFailure> failure;  // none: the answer is complete
  };
  const Case kCases[] = {
      {"HTTP/1.1 200 OK\r\nContent-Type: text/event-stream\r\n"
       "Transfer-Encoding: chunked\r\n\r\n5\r\ndata:",
       {}, kEndedEarly},
      {"HTTP/1.1 200 OK\r\nContent-Type: text/event-stream\r\n\r\ndata: x", {}, {}},
      {"HTTP/1.1 200 OK\r\nContent-Type: text/event-stream\r\nContent-Length: 9\r\n\r\ndata: x",
       {}, kEndedEarly},
      {"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n5\r\n{}", {}, {}},
      {"HTTP/1.1 200 OK\r\n\r\n{}", kReset, kReset},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(fmt::format("{:?}", c.raw));
    RecordingObserver observer;
    ResponseReader reader(observer);
    ASSERT_TRUE(reader.feed(c.raw).has_value());
    const NetResult<HttpResponse> got = reader.finish(c.read_error);
    ASSERT_TRUE(got.has_value());
    EXPECT_EQ(got->failure, c.failure);
  }
  // Without a whole head the read error, or the missing head, is the failure.
  RecordingObserver observer;
  ResponseReader reader(observer);
  ASSERT_TRUE(reader.feed("HTTP/1.1 200 OK\r\n").has_value());
  EXPECT_EQ(reader.finish(kTimedOut).error(), kTimedOut);
  ResponseReader closed(observer);
  EXPECT_EQ(closed.finish().error(), (NetFailure{NetFailure::Kind::kOther, "bad response"}));
  EXPECT_TRUE(observer.calls.empty());
}

// The 100 and 103 heads are skipped, and only the final 200 reaches the observer. The retry of 250
// set by the first event still holds after the second, whose id "e-2" is the last event id and
// whose data is empty.
TEST(ResponseReaderTest, SkipsInterimAnswersBeforeTheFinalOne) {
  const std::string raw =
      "HTTP/1.1 100 Continue\r\n\r\n"
      "HTTP/1.1 103 Early Hints\r\nLink: </style.css>; rel=preload\r\n\r\n"
      "HTTP/1.1 200 OK\r\nContent-Type: text/event-stream\r\nMcp-Session-Id: s\r\n\r\n"
      "id: e-1\nretry: 250\ndata: {\"id\":1}\n\nid: e-2\ndata: \n\n";
  // Pieces of 1 and 7 bytes split heads, the blank lines between answers and events at every kind
  // of place; the whole size checks a single feed.
  for (const size_t piece : {size_t{1}, size_t{7}, raw.size()}) {
    SCOPED_TRACE(piece);
    RecordingObserver observer;
    ResponseReader reader(observer);
    // The last piece may be shorter, since substr stops at the end of the string.
    for (size_t at = 0; at < raw.size(); at += piece) {
      ASSERT_TRUE(reader.feed(std::string_view(raw).substr(at, piece)).has_value());
    }
    const NetResult<HttpResponse> got = reader.finish();
    ASSERT_TRUE(got.has_value());
    EXPECT_EQ(got->head.status, 200);
    EXPECT_EQ(got->head.session_id, "s");
    EXPECT_EQ(observer.calls, (std::vector<std::string>{"head 200", R"(event {"id":1})", "event "}));
    // Where the stream can be resumed.
    EXPECT_EQ(got->last_event_id, "e-2");
    EXPECT_EQ(got->retry_ms, 250u);
  }
}

}  // namespace
}  // namespace mcp_bridge
