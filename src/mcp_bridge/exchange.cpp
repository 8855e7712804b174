#include "mcp_bridge/exchange.h"

#include <openssl/crypto.h>

#include <array>
#include <string>

#include "mcp_bridge/http_request.h"

namespace mcp_bridge {
namespace {

// The request holds the bearer token; wipe it once it has been sent.
class WipedOnExit {
 public:
  explicit WipedOnExit(std::string& text) : text_(text) {}
  WipedOnExit(const WipedOnExit&) = delete;
  WipedOnExit& operator=(const WipedOnExit&) = delete;
  ~WipedOnExit() { OPENSSL_cleanse(text_.data(), text_.size()); }

 private:
  std::string& text_;
};

}  // namespace

NetResult<HttpResponse> exchange_message(const BridgeTarget& target, std::string_view token,
                                         const SessionHeaders& session, std::string_view body,
                                         AnswerObserver& observer, Timeouts timeouts) {
  auto connection = TcpConnection::open(target.host, target.port, timeouts);
  if (!connection) return Unexpected<NetFailure>(std::move(connection.error()));

  {
    // Head and body in one write: two small writes can sit out a delayed ACK.
    std::string request = format_request_head(target, token, body.size(), session);
    const WipedOnExit wipe(request);
    request.append(body);
    if (auto sent = connection->write_all(request); !sent) return Unexpected<NetFailure>(std::move(sent.error()));
  }

  ResponseReader reader(observer);
  std::array<char, kInputBufferSize> buffer;
  while (!reader.body_ended()) {
    auto got = connection->read_some(buffer);
    if (!got) return reader.finish(std::move(got.error()));
    if (*got == 0) break;
    if (auto fed = reader.feed(std::string_view(buffer.data(), *got)); !fed) {
      return net_failure(std::move(fed.error()));
    }
  }
  return reader.finish();
}

}  // namespace mcp_bridge
