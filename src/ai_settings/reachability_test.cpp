#include "ai_settings/reachability.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <future>
#include <memory>
#include <string>
#include <vector>

namespace ai_settings {
namespace {

// A TCP socket bound to a free loopback port; listening only when asked.
class LoopbackPort {
 public:
  LoopbackPort(int family, bool listening) : fd_(::socket(family, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
    sockaddr_storage addr{};
    socklen_t len;
    if (family == AF_INET6) {
      auto* a6 = reinterpret_cast<sockaddr_in6*>(&addr);
      a6->sin6_family = AF_INET6;
      a6->sin6_addr = in6addr_loopback;
      len = sizeof *a6;
    } else {
      auto* a4 = reinterpret_cast<sockaddr_in*>(&addr);
      a4->sin_family = AF_INET;
      a4->sin_addr.s_addr = htonl(INADDR_LOOPBACK);
      len = sizeof *a4;
    }
    ok_ = fd_ >= 0 && ::bind(fd_, reinterpret_cast<sockaddr*>(&addr), len) == 0 &&
          ::getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len) == 0 &&
          (!listening || ::listen(fd_, 4) == 0);
    port_ = ntohs(family == AF_INET6 ? reinterpret_cast<sockaddr_in6*>(&addr)->sin6_port
                                     : reinterpret_cast<sockaddr_in*>(&addr)->sin_port);
  }
  ~LoopbackPort() {
    if (fd_ >= 0) ::close(fd_);
  }
  bool ok() const { return ok_; }
  int fd() const { return fd_; }
  int port() const { return port_; }

 private:
  int fd_;
  int port_ = 0;
  bool ok_ = false;
};

TEST(OllamaReachableTest, ConnectsToAListenerAndSendsNothing) {
  LoopbackPort listener(AF_INET, true);
  ASSERT_TRUE(listener.ok());
  EXPECT_TRUE(ollama_reachable("http://127.0.0.1:" + std::to_string(listener.port())));
  EXPECT_TRUE(ollama_reachable("http://localhost:" + std::to_string(listener.port()) + "/api"));

  // The check's connection is waiting in the backlog, already closed by the
  // check: it delivers end-of-stream without a single byte.
  const int conn = ::accept(listener.fd(), nullptr, nullptr);
  ASSERT_GE(conn, 0);
  char byte;
  EXPECT_EQ(::recv(conn, &byte, 1, 0), 0);
  ::close(conn);
}

TEST(OllamaReachableTest, IPv6LiteralsConnectWithoutTheirBrackets) {
  LoopbackPort listener(AF_INET6, true);
  if (!listener.ok()) GTEST_SKIP() << "no IPv6 loopback here";
  EXPECT_TRUE(ollama_reachable("http://[::1]:" + std::to_string(listener.port())));
}

TEST(OllamaReachableTest, UnreachableOrUnusableAddressesAreFalse) {
  // Bound but not listening: connections to it are refused.
  LoopbackPort refusing(AF_INET, false);
  ASSERT_TRUE(refusing.ok());
  const std::string refused = "http://127.0.0.1:" + std::to_string(refusing.port());
  for (const std::string& address : {refused, std::string("http://no-such-host.invalid:11434"),
                                     std::string("ftp://127.0.0.1"), std::string("not a url"),
                                     std::string("127.0.0.1:11434"), std::string("")}) {
    SCOPED_TRACE(address);
    EXPECT_FALSE(ollama_reachable(address));
  }
}

Endpoint loopback_endpoint(int port) {
  Endpoint e;
  auto* a4 = reinterpret_cast<sockaddr_in*>(&e.address);
  a4->sin_family = AF_INET;
  a4->sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  a4->sin_port = htons(static_cast<std::uint16_t>(port));
  e.length = sizeof *a4;
  return e;
}

// A resolver that answers `endpoints` whatever it is asked.
Resolver answering(std::vector<Endpoint> endpoints) {
  return [endpoints](const std::string&, const std::string&) { return endpoints; };
}

// A name server that does not answer: the resolver blocks until the test
// lets it go. The check must give up at its limit, not wait for it.
TEST(OllamaReachableTest, DeadNameServerIsGivenUpAtTheLimit) {
  LoopbackPort listener(AF_INET, true);
  ASSERT_TRUE(listener.ok());
  auto release = std::make_shared<std::promise<void>>();
  const std::shared_future<void> released = release->get_future().share();
  const Resolver dead = [released, port = listener.port()](const std::string&, const std::string&) {
    released.wait();
    return std::vector<Endpoint>{loopback_endpoint(port)};
  };
  EXPECT_FALSE(ollama_reachable("http://ollama.example:11434", kReachabilityLimit, dead));
  release->set_value();
}

// Addresses whose handshakes never complete: a listener whose queue is full
// drops further connection attempts. All are tried at once, so a reachable
// address after many such is still found, and none found costs one limit.
TEST(OllamaReachableTest, ManyUnreachableAddressesAreTriedAtOnce) {
  const int full = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof addr;
  ASSERT_EQ(::bind(full, reinterpret_cast<sockaddr*>(&addr), len), 0);
  ASSERT_EQ(::getsockname(full, reinterpret_cast<sockaddr*>(&addr), &len), 0);
  ASSERT_EQ(::listen(full, 0), 0);
  const int port = ntohs(addr.sin_port);
  const int filler = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);  // fills the queue of one
  ASSERT_EQ(::connect(filler, reinterpret_cast<sockaddr*>(&addr), len), 0);
  const std::vector<Endpoint> unreachable(32, loopback_endpoint(port));
  EXPECT_FALSE(ollama_reachable("http://ollama.example:11434", kReachabilityLimit, answering(unreachable)));

  LoopbackPort listener(AF_INET, true);
  ASSERT_TRUE(listener.ok());
  std::vector<Endpoint> last_one_good = unreachable;
  last_one_good.push_back(loopback_endpoint(listener.port()));
  EXPECT_TRUE(ollama_reachable("http://ollama.example:11434", kReachabilityLimit,
                               answering(last_one_good)));
  ::close(filler);
  ::close(full);
}

}  // namespace
}  // namespace ai_settings
