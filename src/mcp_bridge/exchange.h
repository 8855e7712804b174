// One HTTP round trip to the endpoint: connect, post one message, read the
// answer until the server closes or its chunked body ends.
#pragma once

#include <string_view>

#include "base/result.h"
#include "mcp_bridge/http_response.h"
#include "mcp_bridge/session_state.h"
#include "mcp_bridge/target.h"
#include "mcp_bridge/tcp_connection.h"

namespace mcp_bridge {

// Bytes taken from the socket at a time.
inline constexpr size_t kInputBufferSize = 8192;

// POSTs `body` to `target` with `token` as bearer token and the `session`
// headers, and reads the answer, telling `observer` about its head and
// events as they arrive. Returns the answer whatever its status, with the
// reason it ended early if it did. Fails when no readable head arrived,
// telling a time-out from every other failure. Thread-safe; each call has
// its own connection.
[[nodiscard]] NetResult<HttpResponse> exchange_message(const BridgeTarget& target,
                                                       std::string_view token,
                                                       const SessionHeaders& session,
                                                       std::string_view body,
                                                       AnswerObserver& observer,
                                                       Timeouts timeouts = kDefaultTimeouts);

}  // namespace mcp_bridge
