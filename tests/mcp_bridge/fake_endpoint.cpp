/*
 * Serves HTTP on loopback for tests, recording each request and replying with whatever the
 * caller's responder returns. start binds and listens, then the constructor starts an acceptor
 * thread. That thread polls every 20 ms so it notices stopping_, and starts one thread per
 * accepted connection. Each connection thread reads one request framed by the blank line and
 * Content-Length, records it under the mutex, calls the responder, waits the reply's delay, sends
 * the reply and closes the socket. The destructor joins the acceptor before the connection
 * threads, so their list no longer grows while it is joined.
 */
#include "fake_endpoint.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>

#include <fmt/format.h>

namespace mcp_bridge::e2e {
namespace {

// Closes a client socket when its connection thread ends.
class ClientSocket {
 public:
  // Closes the descriptor on every return path of serve.
  explicit ClientSocket(int fd) : fd_(fd) {}
  ClientSocket(const ClientSocket&) = delete;
  ClientSocket& operator=(const ClientSocket&) = delete;
  ~ClientSocket() { ::close(fd_); }
  int get() const { return fd_; }

 private:
  int fd_;
};

std::string lower(std::string_view text) {
  std::string out(text);
  // The cast to unsigned char keeps bytes above 127 from reaching tolower as negative values.
  std::ranges::transform(out, out.begin(), [](unsigned char c) { return std::tolower(c); });
  return out;
}

// The Content-Length the head announces, 0 when it has none.
size_t content_length(std::string_view head) {
  const std::string folded = lower(head);
  const size_t at = folded.find("\r\ncontent-length:");
  if (at == std::string::npos) return 0;
  return std::strtoul(folded.c_str() + at + 17, nullptr, 10);
}

// Reads one request; false when the client went away before completing it.
bool read_request(int fd, ReceivedRequest& request) {
  char buffer[8192];
  size_t head_end = std::string::npos;
  for (;;) {
    if (head_end == std::string::npos) head_end = request.raw.find("\r\n\r\n");
    if (head_end != std::string::npos) {
      const size_t body_start = head_end + 4;
      const size_t length = content_length(request.raw.substr(0, head_end));
      // With the head ending at 100 and a length of 20, the request is complete once raw holds 124
      // bytes.
      if (request.raw.size() >= body_start + length) {
        request.head = request.raw.substr(0, head_end);
        request.body = request.raw.substr(body_start, length);
        return true;
      }
    }
    const ssize_t got = ::recv(fd, buffer, sizeof buffer, 0);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return false;
    request.raw.append(buffer, static_cast<size_t>(got));
  }
}

void send_all(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    // MSG_NOSIGNAL turns a closed client into EPIPE instead of SIGPIPE; any error or zero-byte
    // send quietly stops the reply.
    const ssize_t sent = ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    if (sent < 0 && errno == EINTR) continue;
    if (sent <= 0) return;
    bytes.remove_prefix(static_cast<size_t>(sent));
  }
}

}  // namespace

// Each header in `headers` must end in CRLF, since the text goes straight after the status line.
// ("HTTP/1.1 200 OK", "{}") gives "HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\n{}".
std::string http_reply(std::string_view status_line, std::string_view body,
                       std::string_view headers) {
  const bool framed = lower(headers).find("transfer-encoding") != std::string::npos ||
                      lower(headers).find("content-length") != std::string::npos;
  std::string reply = fmt::format("{}\r\n{}", status_line, headers);
  if (!framed) reply += fmt::format("Content-Length: {}\r\n", body.size());
  reply += "\r\n";
  reply += body;
  return reply;
}

Result<std::unique_ptr<FakeEndpoint>> FakeEndpoint::start(Responder responder, uint16_t port) {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return fail(fmt::format("socket: {}", std::strerror(errno)));
  const int on = 1;
  ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(port);
  // getsockname reads back the port the kernel chose when `port` was 0.
  socklen_t length = sizeof address;
  if (::bind(fd, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
      ::listen(fd, 1024) != 0 ||
      ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    const std::string error = fmt::format("listen on port {}: {}", port, std::strerror(errno));
    ::close(fd);
    return fail(error);
  }
  return std::unique_ptr<FakeEndpoint>(
      new FakeEndpoint(fd, ntohs(address.sin_port), std::move(responder)));
}

FakeEndpoint::FakeEndpoint(int listen_fd, uint16_t port, Responder responder)
    : listen_fd_(listen_fd), port_(port), responder_(std::move(responder)) {
  // Started in the constructor body, after every field is initialised.
  acceptor_ = std::thread([this] { accept_loop(); });
}

FakeEndpoint::~FakeEndpoint() {
  stopping_ = true;
  acceptor_.join();
  ::close(listen_fd_);
  // No new connection threads can appear now.
  for (std::thread& connection : connections_) connection.join();
}

std::string FakeEndpoint::url(std::string_view path) const {
  return fmt::format("http://127.0.0.1:{}{}", port_, path);
}

std::vector<ReceivedRequest> FakeEndpoint::requests() const {
  const std::lock_guard lock(mutex_);
  return requests_;
}

void FakeEndpoint::accept_loop() {
  while (!stopping_) {
    pollfd ready{listen_fd_, POLLIN, 0};
    // The 20 ms timeout bounds how long the destructor waits; timeouts and errors just recheck
    // stopping_.
    if (::poll(&ready, 1, 20) <= 0) continue;
    const int client = ::accept4(listen_fd_, nullptr, nullptr, SOCK_CLOEXEC);
    if (client < 0) continue;
    // connections_ shares mutex_ with requests_.
    const std::lock_guard lock(mutex_);
    connections_.emplace_back([this, client] { serve(client); });
  }
}

void FakeEndpoint::serve(int client_fd) {
  const ClientSocket client(client_fd);
  ReceivedRequest request;
  if (!read_request(client.get(), request)) return;
  {
    const std::lock_guard lock(mutex_);
    requests_.push_back(request);
  }
  // The request is recorded before the responder runs, so it counts even while its reply is
  // delayed. The responder runs without the lock, so replies on different connections can overlap.
  const CannedReply reply = responder_(request);
  std::this_thread::sleep_for(reply.delay);
  send_all(client.get(), reply.bytes);
}

}  // namespace mcp_bridge::e2e
