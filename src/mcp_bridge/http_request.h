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

}  // namespace mcp_bridge
