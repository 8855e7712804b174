/*
 * Tests exchange_message against a one-connection loopback server that runs on its own thread. The
 * server collects the request until its head and its Content-Length body are complete, sends a
 * fixed reply, and then either closes or waits for the client to close. The cases check the exact
 * bytes of a POST and that reading stops at the body's end on a connection kept open. They also
 * check that a server closing without an answer, a refused connection, a silent listener and a
 * listener that never reads are each told apart as a time-out or not.
 */
#include "mcp_bridge/exchange.h"

#include <gtest/gtest.h>

#include <thread>

#include "mcp_bridge/testing_helpers.h"

namespace mcp_bridge {
namespace {

using std::chrono::milliseconds;

// Accepts one connection on a fresh loopback port, reads what arrives until
// the request is complete, then answers with `reply` and closes, or, when
// asked to keep the connection, waits for the client to close first.
class OneShotServer {
 public:
  // Binding to port 0 lets the system pick a free port, which getsockname reads back; the socket
  // already listens when the constructor returns, so the client can connect at once.
  explicit OneShotServer(std::string reply, bool keep_open = false)
      : fd_(::socket(AF_INET, SOCK_STREAM, 0)), keep_open_(keep_open) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    ::bind(fd_, reinterpret_cast<sockaddr*>(&address), length);
    ::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length);
    port_ = ntohs(address.sin_port);
    ::listen(fd_, 1);
    thread_ = std::thread([this, reply = std::move(reply)] { serve(reply); });
  }
  // Joins before closing fd_, since the serving thread may still be blocked in accept or recv on
  // it.
  ~OneShotServer() {
    thread_.join();
    ::close(fd_);
  }

  uint16_t port() const { return port_; }
  // Valid after the exchange has ended.
  const std::string& received() const { return received_; }

 private:
  void serve(const std::string& reply) {
    // Exactly one client is accepted; nothing else connecting is ever served.
    const int client = ::accept(fd_, nullptr, nullptr);
    char buffer[4096];
    while (!request_complete()) {
      const ssize_t got = ::recv(client, buffer, sizeof buffer, 0);
      if (got <= 0) break;
      received_.append(buffer, static_cast<size_t>(got));
    }
    ::send(client, reply.data(), reply.size(), MSG_NOSIGNAL);
    // With keep_open_ the reply goes out without a close, so the client has to stop at the body's
    // end on its own; the server closes only after the client has.
    while (keep_open_ && ::recv(client, buffer, sizeof buffer, 0) > 0) {
    }
    ::close(client);
  }
  bool request_complete() const {
    const size_t head_end = received_.find("\r\n\r\n");
    if (head_end == std::string::npos) return false;
    const size_t length_at = received_.find("Content-Length: ");
    // 16 is the length of "Content-Length: "; stoul reads the digits and stops at the CR after
    // them.
    const size_t length = std::stoul(received_.substr(length_at + 16));
    // Complete once the bytes after the blank line reach the declared length; for the 40-byte ping
    // body that is head_end + 4 + 40.
    return received_.size() >= head_end + 4 + length;
  }

  int fd_;
  bool keep_open_;
  uint16_t port_ = 0;
  std::thread thread_;
  std::string received_;
};

// Ignores the answer's head and events.
class IgnoringObserver final : public AnswerObserver {
 public:
  void on_head(const ResponseHead&) override {}
  void on_event(std::string_view) override {}
};

// Posts with an empty token and no session headers, and ignores every head and event.
NetResult<HttpResponse> exchange(const BridgeTarget& target, std::string_view body,
                                 Timeouts timeouts = kDefaultTimeouts) {
  IgnoringObserver observer;
  return exchange_message(target, "", {}, body, observer, timeouts);
}

TEST(ExchangeMessageTest, PostsOneRequestAndReadsAnswerToClose) {
  // The reply has no Content-Length, so its body is everything up to the server's close.
  OneShotServer server("HTTP/1.1 200 OK\r\n\r\n{\"id\":1,\n\"result\":{}}");
  const std::string body = R"({"jsonrpc":"2.0","id":1,"method":"ping"})";
  IgnoringObserver observer;
  const NetResult<HttpResponse> got = exchange_message({"127.0.0.1", "/rpc", server.port()}, "tok",
                                                    {"s-1", "v-1"}, body, observer);
  ASSERT_TRUE(got.has_value()) << got.error().detail;
  EXPECT_EQ(got->head.status, 200);
  EXPECT_EQ(got->body, "{\"id\":1,\n\"result\":{}}");
  // The exact head: Host carries the port, Content-Length 40 is the ping body's length, and the
  // session id and protocol version come from the two session headers given.
  EXPECT_EQ(server.received(),
            "POST /rpc HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(server.port()) +
                "\r\nContent-Type: application/json\r\n"
                "Accept: application/json, text/event-stream\r\nAuthorization: Bearer tok\r\n"
                "Mcp-Session-Id: s-1\r\nMCP-Protocol-Version: v-1\r\n"
                "Content-Length: 40\r\nConnection: close\r\n\r\n" + body);
}

TEST(ExchangeMessageTest, StopsAtTheEndOfTheBodyOnAConnectionKeptOpen) {
  struct Case {
    std::string_view reply;
    std::string_view body;
  };
  // Chunked, Content-Length and zero-length bodies each mark their own end; the event-stream
  // bodies come back empty while the plain JSON body is kept.
  const Case kCases[] = {
      {"HTTP/1.1 200 OK\r\nContent-Type: text/event-stream\r\nConnection: keep-alive\r\n"
       "Transfer-Encoding: chunked\r\n\r\n9\r\ndata: x\n\n\r\n0\r\n\r\n",
       ""},
      {"HTTP/1.1 200 OK\r\nContent-Type: text/event-stream\r\nConnection: keep-alive\r\n"
       "Content-Length: 9\r\n\r\ndata: x\n\n",
       ""},
      {"HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\n{}", "{}"},
      {"HTTP/1.1 202 Accepted\r\nContent-Length: 0\r\n\r\n", ""},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.reply);
    OneShotServer server(std::string(c.reply), /*keep_open=*/true);
    // Waiting for the server to close would run into the read time-out.
    const NetResult<HttpResponse> got = exchange({"127.0.0.1", "/", server.port()}, "{}",
                                              {milliseconds(3000), milliseconds(3000)});
    ASSERT_TRUE(got.has_value()) << got.error().detail;
    EXPECT_EQ(got->failure, std::nullopt);
    EXPECT_EQ(got->body, c.body);
  }
}

TEST(ExchangeMessageTest, ServerClosingWithoutAnswerIsNotATimeOut) {
  // An empty reply makes the server close right after reading the request, so no head arrives:
  // kind kOther with "bad response", not a time-out.
  OneShotServer server("");
  const NetResult<HttpResponse> got = exchange({"127.0.0.1", "/", server.port()}, "{}");
  ASSERT_FALSE(got.has_value());
  EXPECT_EQ(got.error(), (NetFailure{NetFailure::Kind::kOther, "bad response"}));
}

TEST(ExchangeMessageTest, RefusedConnectionIsNotATimeOut) {
  // A port with nothing listening; both the numeric address and a name that has to be resolved
  // must fail without counting as a time-out.
  const test_support::LoopbackPort closed(/*listening=*/false);
  for (const char* host : {"127.0.0.1", "localhost"}) {
    SCOPED_TRACE(host);
    const NetResult<HttpResponse> got = exchange({host, "/", closed.port()}, "{}");
    ASSERT_FALSE(got.has_value());
    EXPECT_FALSE(got.error().timed_out()) << got.error().detail;
  }
}

TEST(ExchangeMessageTest, SilentEndpointTimesOutReading) {
  const test_support::LoopbackPort silent(/*listening=*/true);
  // Something listens but never answers, so the 100 ms limit, the first of the two, is the one
  // that runs out.
  const NetResult<HttpResponse> got =
      exchange({"127.0.0.1", "/", silent.port()}, "{}", {milliseconds(100), milliseconds(5000)});
  ASSERT_FALSE(got.has_value());
  EXPECT_TRUE(got.error().timed_out()) << got.error().detail;
}

TEST(ExchangeMessageTest, EndpointThatNeverReadsTimesOutWriting) {
  const test_support::LoopbackPort silent(/*listening=*/true);
  // Far more than the socket buffers of both ends can hold.
  const std::string body(64 << 20, ' ');
  // Here the second limit is the short one; the write blocks once the buffers fill, and that limit
  // runs out.
  const NetResult<HttpResponse> got =
      exchange({"127.0.0.1", "/", silent.port()}, body, {milliseconds(5000), milliseconds(100)});
  ASSERT_FALSE(got.has_value());
  EXPECT_TRUE(got.error().timed_out()) << got.error().detail;
}

}  // namespace
}  // namespace mcp_bridge
