// One HTTP round trip to the endpoint: connect, send one request, read the
// answer until the server closes or its body ends.
#pragma once

#include <string>
#include <string_view>

#include "base/result.h"
#include "mcp_bridge/call_control.h"
#include "mcp_bridge/http_response.h"
#include "mcp_bridge/session_state.h"
#include "mcp_bridge/target.h"
#include "mcp_bridge/tcp_connection.h"

namespace mcp_bridge {

// Bytes taken from the socket at a time. Large answers move in blocks this
// big; a short answer only touches what it fills.
inline constexpr size_t kInputBufferSize = 256 * 1024;

// Where and how to reach the endpoint; shared read-only by every worker.
struct Endpoint {
  const BridgeTarget& target;
  std::string_view token;
  Timeouts timeouts = kDefaultTimeouts;
};

// One request to the endpoint: "POST" carries `body`; "GET" opens or resumes
// an event stream; "DELETE" ends the session.
struct OutgoingRequest {
  std::string_view method = "POST";
  SessionHeaders session;
  std::string_view body;           // POST only
  std::string_view last_event_id;  // GET only; empty for none
};

// Sends `request` and reads the answer, telling `observer` about its head
// and events as they arrive. Returns the answer whatever its status, with
// the reason it ended early if it did. Fails when no readable head arrived,
// telling a time-out from every other failure. `control`, when given, can
// break the exchange off from another thread (the result is then whatever
// had arrived, or a failure). Thread-safe; each call has its own connection.
[[nodiscard]] NetResult<HttpResponse> exchange_request(const Endpoint& endpoint,
                                                       const OutgoingRequest& request,
                                                       AnswerObserver& observer,
                                                       Abortable* control = nullptr);

// POSTs `body` with the `session` headers; exchange_request in short.
[[nodiscard]] NetResult<HttpResponse> exchange_message(const BridgeTarget& target,
                                                       std::string_view token,
                                                       const SessionHeaders& session,
                                                       std::string_view body,
                                                       AnswerObserver& observer,
                                                       Timeouts timeouts = kDefaultTimeouts);

}  // namespace mcp_bridge
