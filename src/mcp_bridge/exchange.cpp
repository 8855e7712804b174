/*
 * Carries out one request to the endpoint over a fresh connection. It opens the TCP connection,
 * ties the socket to the optional abort control, and writes the request head and body in a single
 * write. It then feeds whatever arrives to a ResponseReader until the reader sees the body's end,
 * the server closes, or a read fails. request_head picks the POST form with a body length or the
 * bodiless form for every other method, and the buffer holding it is wiped once the write is done
 * because it carries the bearer token.
 */
#include "mcp_bridge/exchange.h"

#include <openssl/crypto.h>

#include <memory>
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
  // Runs on every exit from the block, the early return after a failed write included, and wipes
  // the string's contents at that point, head and appended body alike.
  ~WipedOnExit() { OPENSSL_cleanse(text_.data(), text_.size()); }

 private:
  std::string& text_;
};

std::string request_head(const Endpoint& endpoint, const OutgoingRequest& request) {
  // Only POST gets a body length; any other method, such as a GET resuming a stream from its last
  // event id, takes the bodiless form.
  if (request.method == "POST") {
    return format_request_head(endpoint.target, endpoint.token, request.body.size(),
                               request.session);
  }
  return format_bodiless_head(request.method, endpoint.target, endpoint.token, request.session,
                              request.last_event_id);
}

}  // namespace

NetResult<HttpResponse> exchange_request(const Endpoint& endpoint, const OutgoingRequest& request,
                                         AnswerObserver& observer, Abortable* control) {
  // An abort seen before connecting costs no connection at all.
  if (control != nullptr && control->aborted()) return net_failure("called off");
  auto connection = TcpConnection::open(endpoint.target.host, endpoint.target.port,
                                        endpoint.timeouts);
  if (!connection) return Unexpected<NetFailure>(std::move(connection.error()));
  const AttachedSocket attached(control, connection->native_handle());
  if (!attached.ok()) return net_failure("called off");

  {
    // Head and body in one write: two small writes can sit out a delayed ACK.
    std::string bytes = request_head(endpoint, request);
    const WipedOnExit wipe(bytes);
    bytes.append(request.body);
    if (auto sent = connection->write_all(bytes); !sent) {
      return Unexpected<NetFailure>(std::move(sent.error()));
    }
  }

  ResponseReader reader(observer);
  // for_overwrite leaves the buffer uninitialised; only the bytes each read reports are ever
  // looked at.
  const auto buffer = std::make_unique_for_overwrite<char[]>(kInputBufferSize);
  while (!reader.body_ended()) {
    auto got = connection->read_some({buffer.get(), kInputBufferSize});
    // A read failure goes to the reader, which decides whether what had arrived still makes an
    // answer that ended early or no answer at all.
    if (!got) return reader.finish(std::move(got.error()));
    // Zero bytes means the server closed; finish() judges what arrived up to then.
    if (*got == 0) break;
    if (auto fed = reader.feed(std::string_view(buffer.get(), *got)); !fed) {
      return net_failure(std::move(fed.error()));
    }
  }
  return reader.finish();
}

NetResult<HttpResponse> exchange_message(const BridgeTarget& target, std::string_view token,
                                         const SessionHeaders& session, std::string_view body,
                                         AnswerObserver& observer, Timeouts timeouts) {
  return exchange_request(Endpoint{target, token, timeouts},
                          OutgoingRequest{"POST", session, body, {}}, observer);
}

}  // namespace mcp_bridge
