#include "mcp_bridge/exchange.h"

#include <openssl/crypto.h>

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

Result<HttpResponse> exchange_message(const BridgeTarget& target, std::string_view token,
                                      std::string_view body, Timeouts timeouts) {
  auto connection = TcpConnection::open(target.host, target.port, timeouts);
  if (!connection) return fail(std::move(connection.error()));

  // Head and body in one write: two small writes can sit out a delayed ACK.
  std::string request = format_request_head(target, token, body.size());
  const WipedOnExit wipe(request);
  request.append(body);
  if (auto sent = connection->write_all(request); !sent) return fail(std::move(sent.error()));

  auto raw = connection->read_to_end();
  if (!raw) return fail(std::move(raw.error()));
  return parse_http_response(*raw);
}

}  // namespace mcp_bridge
