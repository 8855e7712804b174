// The bridge mode of the real executable, driven over its standard streams
// against a fake endpoint on a loopback port.
#include <gtest/gtest.h>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <atomic>
#include <thread>

#include "bridge_process.h"
#include "fake_endpoint.h"

namespace mcp_bridge::e2e {
namespace {

using std::chrono::milliseconds;

// The escaped byte sequences are UTF-8 and are compared byte for byte with what the bridge writes.
constexpr std::string_view kUnreachable =
    "Can't reach Orvanta. Open Orvanta and turn on Configuration \xe2\x96\xb8 Claude Control "
    "\xe2\x96\xb8 Allow Claude to Connect.";
constexpr std::string_view kTokenRejected =
    "Orvanta rejected the token. Copy the config again from Configuration \xe2\x96\xb8 Claude "
    "Control.";
// Unlike the other two messages, which go into JSON-RPC errors on stdout, this one is the whole
// stderr text, trailing line feed included.
constexpr std::string_view kBadUrl =
    "orvanta mcp bridge: ORVANTA_MCP_URL must be http://127.0.0.1:<port>/\xe2\x80\xa6\n";

// `id_json` is raw JSON, for example 7, "two" with its quotes, or null. The doubled braces are fmt
// escapes, and the keys follow the order error, id, jsonrpc that the bridge writes.
std::string error_line(std::string_view id_json, std::string_view message) {
  return fmt::format(R"({{"error":{{"code":-32000,"message":"{}"}},"id":{},"jsonrpc":"2.0"}})",
                     message, id_json);
}

std::string ping(int id) { return fmt::format(R"({{"jsonrpc":"2.0","id":{},"method":"ping"}})", id); }

// nlohmann::json keeps object keys sorted, so the dump always reads id, jsonrpc, result, whatever
// order the request used.
std::string result_for(std::string_view request_body) {
  const auto request = nlohmann::json::parse(request_body);
  return nlohmann::json{{"jsonrpc", "2.0"}, {"id", request["id"]}, {"result", {}}}.dump();
}

// Answers every request 200 with a result echoing its id.
CannedReply echo_result(const ReceivedRequest& request) {
  // The reply is sent without delay.
  return {http_reply("HTTP/1.1 200 OK", result_for(request.body))};
}

// Used where answers may come back in any order, because the bridge does not wait for one answer
// before sending the next request.
std::vector<std::string> sorted(std::vector<std::string> lines) {
  std::ranges::sort(lines);
  return lines;
}

// The head ends without the blank line that separates it from the body. An empty token still
// leaves "Bearer " followed by nothing.
std::string expected_head(std::string_view path, std::string_view host_port,
                          std::string_view token, size_t body_length) {
  return fmt::format(
      "POST {} HTTP/1.1\r\nHost: {}\r\nContent-Type: application/json\r\n"
      "Accept: application/json, text/event-stream\r\n"
      "Authorization: Bearer {}\r\nContent-Length: {}\r\nConnection: close",
      path, host_port, token, body_length);
}

class BridgeTest : public ::testing::Test {
 protected:
  // Replaces any endpoint already running, so later requests() calls see only what the new one
  // received.
  void start(FakeEndpoint::Responder responder) {
    auto started = FakeEndpoint::start(std::move(responder));
    ASSERT_TRUE(started.has_value()) << started.error();
    endpoint_ = std::move(*started);
  }
  void SetUp() override { start(&echo_result); }

  std::unique_ptr<FakeEndpoint> endpoint_;
};

// The raw request must match byte for byte: head, blank line, then the body without the input's
// line feed.
TEST_F(BridgeTest, SendsExactRequestAndRelaysAnswer) {
  const std::string body = ping(1);
  const BridgeRun run = run_bridge({endpoint_->url(), "tok-123"}, body + "\n");
  EXPECT_EQ(run.exit_status, 0);
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.out_lines(), std::vector<std::string>{result_for(body)});
  const std::vector<ReceivedRequest> requests = endpoint_->requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].raw,
            expected_head("/mcp", fmt::format("127.0.0.1:{}", endpoint_->port()), "tok-123",
                          body.size()) +
                "\r\n\r\n" + body);
}

TEST(BridgeDefaultsTest, PostsToDefaultEndpointWithEmptyBearer) {
  auto started = FakeEndpoint::start(&echo_result, 47821);
  if (!started) GTEST_SKIP() << "default port busy: " << started.error();
  const std::unique_ptr<FakeEndpoint> endpoint = std::move(*started);
  const std::string body = ping(2);
  const BridgeRun run = run_bridge({}, body + "\n");
  EXPECT_EQ(run.exit_status, 0);
  EXPECT_EQ(run.out_lines(), std::vector<std::string>{result_for(body)});
  const std::vector<ReceivedRequest> requests = endpoint->requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].head, expected_head("/mcp", "127.0.0.1:47821", "", body.size()));
}

// Traced: localhost stays in Host, an explicit "/" path is kept, a missing path becomes /mcp, and
// "+port" is accepted with the query string passed through as is.
TEST_F(BridgeTest, AcceptedUrlsChooseHostAndPath) {
  struct Case {
    std::string url_tail;  // after "http://"
    std::string request_line;
    std::string host;
  };
  const uint16_t port = endpoint_->port();
  const Case kCases[] = {
      {fmt::format("localhost:{}/mcp", port), "POST /mcp HTTP/1.1",
       fmt::format("Host: localhost:{}", port)},
      {fmt::format("127.0.0.1:{}/", port), "POST / HTTP/1.1",
       fmt::format("Host: 127.0.0.1:{}", port)},
      {fmt::format("127.0.0.1:{}", port), "POST /mcp HTTP/1.1",
       fmt::format("Host: 127.0.0.1:{}", port)},
      {fmt::format("127.0.0.1:+{}/a/b?x=1", port), "POST /a/b?x=1 HTTP/1.1",
       fmt::format("Host: 127.0.0.1:{}", port)},
  };
  for (size_t i = 0; i < std::size(kCases); ++i) {
    const Case& c = kCases[i];
    SCOPED_TRACE(c.url_tail);
    const BridgeRun run = run_bridge({"http://" + c.url_tail, "t"}, ping(1) + "\n");
    EXPECT_EQ(run.exit_status, 0);
    EXPECT_EQ(run.out_lines(), std::vector<std::string>{result_for(ping(1))});
    const std::vector<ReceivedRequest> requests = endpoint_->requests();
    // The endpoint keeps requests across runs, so the count grows by exactly one per case.
    ASSERT_EQ(requests.size(), i + 1);
    EXPECT_TRUE(requests.back().head.starts_with(c.request_line + "\r\n" + c.host + "\r\n"))
        << requests.back().head;
  }
}

TEST_F(BridgeTest, UnusableUrlExitsWithStatusTwo) {
  const uint16_t port = endpoint_->port();
  const std::string kCases[] = {
      fmt::format("https://127.0.0.1:{}/mcp", port),
      fmt::format("http://example.com:{}/mcp", port),
      fmt::format("http://127.0.0.2:{}/mcp", port),
      "http://127.0.0.1/mcp",
      "http://127.0.0.1:65536/mcp",
      fmt::format("http://127.0.0.1:{}/a b", port),
      "",
  };
  for (const std::string& url : kCases) {
    SCOPED_TRACE(url);
    const BridgeRun run = run_bridge({url, ""}, ping(1) + "\n");
    EXPECT_EQ(run.exit_status, 2);
    EXPECT_EQ(run.err, kBadUrl);
    EXPECT_EQ(run.out, "");
  }
  // No rejected URL may have reached the endpoint.
  EXPECT_EQ(endpoint_->requests().size(), 0u);
}

TEST_F(BridgeTest, SkipsBlankLinesAndTrimsOthers) {
  // Lines holding only spaces, tabs or CR are skipped. Surrounding whitespace is trimmed from the
  // others, and the last line is sent even without a line feed.
  const std::string input = "   \n\t\r\n\n  " + ping(1) + " \t\r\n" + ping(2);
  const BridgeRun run = run_bridge({endpoint_->url(), ""}, input);
  EXPECT_EQ(run.exit_status, 0);
  EXPECT_EQ(sorted(run.out_lines()), sorted({result_for(ping(1)), result_for(ping(2))}));
  std::vector<std::string> bodies;
  for (const ReceivedRequest& request : endpoint_->requests()) bodies.push_back(request.body);
  // The posted bodies must be the bare ping texts, with none of the whitespace around them.
  EXPECT_EQ(sorted(bodies), sorted({ping(1), ping(2)}));
}

TEST_F(BridgeTest, InvalidJsonIsAnsweredWithoutRequest) {
  // A lone "{" is answered with id null and never posted.
  const BridgeRun run = run_bridge({endpoint_->url(), ""}, "{\n");
  EXPECT_EQ(run.exit_status, 0);
  EXPECT_EQ(run.out_lines(), std::vector<std::string>{error_line("null", "Invalid JSON")});
  EXPECT_EQ(endpoint_->requests().size(), 0u);
}

TEST(BridgeUnreachableTest, AnswersIdsButNotNotificationsWhenNothingListens) {
  // Take a free port and give it back: nothing listens there afterwards.
  uint16_t port = 0;
  {
    auto probe = FakeEndpoint::start(&echo_result);
    ASSERT_TRUE(probe.has_value());
    port = (*probe)->port();
  }
  const std::string input =
      R"({"jsonrpc":"2.0","id":7,"method":"tools/list"})" "\n"
      R"({"jsonrpc":"2.0","method":"notifications/initialized"})" "\n";
  // The request with id 7 gets the unreachable error, the notification gets no answer, and the
  // exit status stays 0.
  const BridgeRun run = run_bridge({fmt::format("http://127.0.0.1:{}/mcp", port), ""}, input);
  EXPECT_EQ(run.exit_status, 0);
  EXPECT_EQ(run.out_lines(), std::vector<std::string>{error_line("7", kUnreachable)});
}

TEST_F(BridgeTest, RelaysEndpointAnswersByStatus) {
  struct Case {
    std::string name;
    std::string reply;
    std::string input;
    std::vector<std::string> want;
  };
  const std::string batch =
      R"([{"jsonrpc":"2.0","id":1,"method":"a"},{"jsonrpc":"2.0","method":"n"},)"
      R"({"jsonrpc":"2.0","id":"two","method":"b"}])";
  // Traced: a batch rejected with 403 yields one error per member that has an id, none for the
  // notification, and keeps the string id "two" quoted. The multi-line body loses its CR and LF
  // but keeps its spaces. The chunks 7, 4 (with extension ;x=y) and A (ten bytes) join into the
  // body and drop its final line feed. The 100 and 103 interim replies are skipped. A 202 with an
  // empty body writes nothing. A body that isn't HTTP, or a status line without a code, counts as
  // unreachable.
  const Case kCases[] = {
      {"batch rejected with 403", http_reply("HTTP/1.1 403 Forbidden", "no"), batch,
       {error_line("1", kTokenRejected), error_line("\"two\"", kTokenRejected)}},
      {"401", http_reply("HTTP/1.1 401 Unauthorized", ""), ping(3),
       {error_line("3", kTokenRejected)}},
      {"multi-line answer",
       http_reply("HTTP/1.1 200 OK", "{\r\n  \"jsonrpc\": \"2.0\",\n  \"id\": 4,\n  \"result\": {}\n}\n"),
       ping(4), {R"({  "jsonrpc": "2.0",  "id": 4,  "result": {}})"}},
      {"chunked answer",
       http_reply("HTTP/1.1 200 OK",
                  "7\r\n{\"id\":5\r\n4;x=y\r\n,\"re\r\nA\r\nsult\":{}}\n\r\n0\r\n\r\n",
                  "Transfer-Encoding: chunked\r\n"),
       ping(5), {R"({"id":5,"result":{}})"}},
      {"100 Continue and 103 Early Hints before the reply",
       "HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 103 Early Hints\r\nLink: </a.css>; rel=preload\r\n\r\n" +
           http_reply("HTTP/1.1 200 OK", R"({"jsonrpc":"2.0","id":8,"result":{}})"),
       ping(8), {R"({"jsonrpc":"2.0","id":8,"result":{}})"}},
      {"202 without body", http_reply("HTTP/1.1 202 Accepted", ""),
       R"({"jsonrpc":"2.0","method":"notifications/initialized"})", {}},
      {"no HTTP answer", "garbage", ping(6), {error_line("6", kUnreachable)}},
      {"bad status", http_reply("HTTP/1.1 OK", "{}"), ping(7), {error_line("7", kUnreachable)}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    // Each case gets a fresh endpoint, so requests() holds only this case's traffic.
    start([reply = c.reply](const ReceivedRequest&) { return CannedReply{reply}; });
    const BridgeRun run = run_bridge({endpoint_->url(), ""}, c.input + "\n");
    EXPECT_EQ(run.exit_status, 0);
    EXPECT_EQ(sorted(run.out_lines()), sorted(c.want));
    // An accepted initialized notification also opens the GET stream.
    const std::vector<ReceivedRequest> requests = endpoint_->requests();
    // Exactly one POST per case, a batch included. A GET stream opened after the accepted
    // notification is not counted.
    EXPECT_EQ(std::ranges::count_if(requests,
                                    [](const ReceivedRequest& r) { return r.head.starts_with("POST "); }),
              1);
  }
}

TEST_F(BridgeTest, WaitsForRunningRequestsAtEndOfInput) {
  start([](const ReceivedRequest& request) {
    // Only ping(1) is slowed by 1500 ms; the match relies on ping's body putting a comma right
    // after the id.
    const bool slow = request.body.find("\"id\":1,") != std::string::npos;
    return CannedReply{http_reply("HTTP/1.1 200 OK", result_for(request.body)),
                       slow ? milliseconds(1500) : milliseconds(0)};
  });
  const BridgeRun run = run_bridge({endpoint_->url(), ""}, ping(1) + "\n" + ping(2) + "\n");
  EXPECT_EQ(run.exit_status, 0);
  // The quick answer overtakes the slow one; both arrive before the exit.
  EXPECT_EQ(run.out_lines(), (std::vector<std::string>{result_for(ping(2)), result_for(ping(1))}));
}

// Waits until `endpoint` has received `count` requests; false after a guard
// time that only a hung bridge reaches.
bool wait_for_requests(const FakeEndpoint& endpoint, size_t count) {
  // 1000 polls of 10 ms, about ten seconds in all.
  for (int i = 0; i < 1000; ++i) {
    if (endpoint.requests().size() >= count) return true;
    std::this_thread::sleep_for(milliseconds(10));
  }
  return false;
}

// The value of header `name` (as written) in a request head, or "".
std::string header_of(const ReceivedRequest& request, std::string_view name) {
  // The key includes the CRLF before it, so it only matches at the start of a header line. A
  // header on the last line of the head has no CRLF after it, and substr then takes the rest of
  // the head.
  const std::string key = fmt::format("\r\n{}: ", name);
  const size_t at = request.head.find(key);
  if (at == std::string::npos) return "";
  const size_t start = at + key.size();
  return request.head.substr(start, request.head.find("\r\n", start) - start);
}

TEST_F(BridgeTest, ReplaysTheClientsInitializeWhenTheSessionIsLostAndRetriesOnce) {
  // Every initialize opens a new session, which forgets everything at once:
  // the retried request is lost as well, and its error is the one the
  // endpoint gave.
  std::atomic<int> sessions = 0;
  // Non-POST requests (the GET stream and the closing DELETE) get 405. Each initialize opens
  // session s1, s2 and so on, and the initialized notification gets 202. Every other request gets
  // 404 Session not found, as if its session had been lost.
  start([&sessions](const ReceivedRequest& request) {
    if (!request.head.starts_with("POST ")) {
      return CannedReply{http_reply("HTTP/1.1 405 Method Not Allowed", "")};
    }
    const auto body = nlohmann::json::parse(request.body);
    if (body["method"] == "initialize") {
      const std::string result = fmt::format(
          R"({{"jsonrpc":"2.0","id":{},"result":{{"protocolVersion":"2025-11-25"}}}})",
          body["id"].dump());
      return CannedReply{http_reply("HTTP/1.1 200 OK", result,
                                    fmt::format("Mcp-Session-Id: s{}\r\n", ++sessions))};
    }
    if (body["method"] == "notifications/initialized") {
      return CannedReply{http_reply("HTTP/1.1 202 Accepted", "")};
    }
    return CannedReply{http_reply(
        "HTTP/1.1 404 Not Found",
        R"({"jsonrpc":"2.0","id":null,"error":{"code":-32001,"message":"Session not found"}})")};
  });
  const std::string initialize =
      R"({"jsonrpc":"2.0","id":0,"method":"initialize","params":{"protocolVersion":"2025-11-25"}})";
  const std::string initialized = R"({"jsonrpc":"2.0","method":"notifications/initialized"})";
  // The client waits for each answer before its next message, as MCP asks.
  BridgeProcess bridge({endpoint_->url(), "t"});
  bridge.send(initialize + "\n");
  // The initialize answer is awaited before the notification, and two received requests before the
  // ping, so the ping is sent inside session s1.
  ASSERT_TRUE(bridge.wait_for_lines(1));
  bridge.send(initialized + "\n");
  ASSERT_TRUE(wait_for_requests(*endpoint_, 2));
  bridge.send(ping(1) + "\n");
  const BridgeRun run = bridge.finish();
  EXPECT_EQ(run.exit_status, 0);
  // The client sees its own initialize answer once. For the ping it gets the endpoint's 404 text,
  // not the answer to the replayed initialize.
  EXPECT_EQ(run.out_lines(),
            (std::vector<std::string>{
                R"({"jsonrpc":"2.0","id":0,"result":{"protocolVersion":"2025-11-25"}})",
                error_line("1", "Orvanta answered HTTP 404 without a reply to this request: "
                                "Session not found")}));

  struct Sent {
    std::string method;
    std::string session;
    std::string body;
  };
  std::vector<Sent> sent;
  for (const ReceivedRequest& request : endpoint_->requests()) {
    // GET requests are skipped because when the stream opens varies from run to run.
    if (request.head.starts_with("GET ")) continue;  // the server stream, any time after s1
    sent.push_back({request.head.substr(0, request.head.find(' ')),
                    header_of(request, "Mcp-Session-Id"), request.body});
  }
  // The replay carries the bridge's own id. Parsing and dumping sorts the keys, which is the form
  // the bridge is expected to post.
  std::string replayed = initialize;
  replayed.replace(replayed.find("\"id\":0"), 6, R"("id":"orvanta-bridge-1")");
  // Traced: initialize goes without a session; initialized and the ping go on s1. The ping's 404
  // triggers the replayed initialize, which opens s2. initialized is sent again, and the ping is
  // retried once on s2. When that fails too, the error is relayed and the session is closed with
  // DELETE at end of input.
  const std::vector<Sent> want = {
      {"POST", "", initialize},  {"POST", "s1", initialized}, {"POST", "s1", ping(1)},
      {"POST", "", nlohmann::json::parse(replayed).dump()},     {"POST", "s2", initialized},
      {"POST", "s2", ping(1)},   {"DELETE", "s2", ""},
  };
  ASSERT_EQ(sent.size(), want.size());
  for (size_t i = 0; i < want.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(sent[i].method, want[i].method);
    EXPECT_EQ(sent[i].session, want[i].session);
    EXPECT_EQ(sent[i].body, want[i].body);
  }
}

}  // namespace
}  // namespace mcp_bridge::e2e
