// The HTTP/1.1 request that carries one message to the endpoint.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "mcp_bridge/session_state.h"
#include "mcp_bridge/target.h"

namespace mcp_bridge {

// The request head, up to and including the empty line, for POSTing a body
// of `body_length` bytes to `target`. It accepts both a JSON answer and an
// event stream, as MCP's Streamable HTTP transport asks of its clients. The
// Authorization line is sent even when `token` is empty; the session lines
// only for the values `session` has. The head asks the server to close the
// connection after answering, which is how the reply's end is found.
std::string format_request_head(const BridgeTarget& target, std::string_view token,
                                size_t body_length, const SessionHeaders& session = {});

// The head of a request without body, for the session's own requests:
// "GET" opens an event stream on which the endpoint sends messages of its own,
// or resumes one after `last_event_id` (not sent when empty); "DELETE" ends
// the session. Same Host, Authorization, session and Connection lines as a
// POST.
std::string format_bodiless_head(std::string_view method, const BridgeTarget& target,
                                 std::string_view token, const SessionHeaders& session,
                                 std::string_view last_event_id = {});

}  // namespace mcp_bridge
