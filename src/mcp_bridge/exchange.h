// One HTTP round trip to the endpoint: connect, post one message, read the
// answer until the server closes.
#pragma once

#include <string_view>

#include "base/result.h"
#include "mcp_bridge/http_response.h"
#include "mcp_bridge/target.h"
#include "mcp_bridge/tcp_connection.h"

namespace mcp_bridge {

// POSTs `body` to `target` with `token` as bearer token and returns the
// parsed answer, whatever its status. On failure the error text tells a
// time-out (is_timed_out) from every other failure; both are internal texts,
// never shown to the client. Thread-safe; each call has its own connection.
[[nodiscard]] Result<HttpResponse> exchange_message(const BridgeTarget& target,
                                                    std::string_view token,
                                                    std::string_view body,
                                                    Timeouts timeouts = kDefaultTimeouts);

}  // namespace mcp_bridge
