#include "mcp_bridge/exchange.h"

#include <gtest/gtest.h>

#include <thread>

#include "mcp_bridge/testing_helpers.h"

namespace mcp_bridge {
namespace {

using std::chrono::milliseconds;

// Accepts one connection on a fresh loopback port, reads what arrives until
// the request is complete, then answers with `reply` and closes.
class OneShotServer {
 public:
  explicit OneShotServer(std::string reply) : fd_(::socket(AF_INET, SOCK_STREAM, 0)) {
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
  ~OneShotServer() {
    thread_.join();
    ::close(fd_);
  }

  uint16_t port() const { return port_; }
  // Valid after the exchange has ended.
  const std::string& received() const { return received_; }

 private:
  void serve(const std::string& reply) {
    const int client = ::accept(fd_, nullptr, nullptr);
    char buffer[4096];
    while (!request_complete()) {
      const ssize_t got = ::recv(client, buffer, sizeof buffer, 0);
      if (got <= 0) break;
      received_.append(buffer, static_cast<size_t>(got));
    }
    ::send(client, reply.data(), reply.size(), MSG_NOSIGNAL);
    ::close(client);
  }
  bool request_complete() const {
    const size_t head_end = received_.find("\r\n\r\n");
    if (head_end == std::string::npos) return false;
    const size_t length_at = received_.find("Content-Length: ");
    const size_t length = std::stoul(received_.substr(length_at + 16));
    return received_.size() >= head_end + 4 + length;
  }

  int fd_;
  uint16_t port_ = 0;
  std::thread thread_;
  std::string received_;
};

TEST(ExchangeMessageTest, PostsOneRequestAndReadsAnswerToClose) {
  OneShotServer server("HTTP/1.1 200 OK\r\nContent-Length: 1\r\n\r\n{\"id\":1,\n\"result\":{}}");
  const std::string body = R"({"jsonrpc":"2.0","id":1,"method":"ping"})";
  const Result<HttpResponse> got =
      exchange_message({"127.0.0.1", "/rpc", server.port()}, "tok", body);
  ASSERT_TRUE(got.has_value()) << got.error();
  EXPECT_EQ(got->status, 200);
  EXPECT_EQ(got->body, "{\"id\":1,\n\"result\":{}}");
  EXPECT_EQ(server.received(),
            "POST /rpc HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(server.port()) +
                "\r\nContent-Type: application/json\r\nAuthorization: Bearer tok\r\n"
                "Content-Length: 40\r\nConnection: close\r\n\r\n" + body);
}

TEST(ExchangeMessageTest, ServerClosingWithoutAnswerIsNotATimeOut) {
  OneShotServer server("");
  const Result<HttpResponse> got = exchange_message({"127.0.0.1", "/", server.port()}, "", "{}");
  ASSERT_FALSE(got.has_value());
  EXPECT_EQ(got.error(), "bad response");
}

TEST(ExchangeMessageTest, RefusedConnectionIsNotATimeOut) {
  const test_support::LoopbackPort closed(/*listening=*/false);
  for (const char* host : {"127.0.0.1", "localhost"}) {
    SCOPED_TRACE(host);
    const Result<HttpResponse> got = exchange_message({host, "/", closed.port()}, "", "{}");
    ASSERT_FALSE(got.has_value());
    EXPECT_FALSE(is_timed_out(got.error())) << got.error();
  }
}

TEST(ExchangeMessageTest, SilentEndpointTimesOutReading) {
  const test_support::LoopbackPort silent(/*listening=*/true);
  const Result<HttpResponse> got = exchange_message(
      {"127.0.0.1", "/", silent.port()}, "", "{}", {milliseconds(100), milliseconds(5000)});
  ASSERT_FALSE(got.has_value());
  EXPECT_TRUE(is_timed_out(got.error())) << got.error();
}

TEST(ExchangeMessageTest, EndpointThatNeverReadsTimesOutWriting) {
  const test_support::LoopbackPort silent(/*listening=*/true);
  // Far more than the socket buffers of both ends can hold.
  const std::string body(64 << 20, ' ');
  const Result<HttpResponse> got = exchange_message(
      {"127.0.0.1", "/", silent.port()}, "", body, {milliseconds(5000), milliseconds(100)});
  ASSERT_FALSE(got.has_value());
  EXPECT_TRUE(is_timed_out(got.error())) << got.error();
}

}  // namespace
}  // namespace mcp_bridge
