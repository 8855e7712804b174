// The HTTP/1.1 request that carries one message to the endpoint.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "mcp_bridge/target.h"

namespace mcp_bridge {

// The request head, up to and including the empty line, for POSTing a body
// of `body_length` bytes to `target`. The Authorization line is sent even
// when `token` is empty, and the head asks the server to close the
// connection after answering, which is how the reply's end is found.
std::string format_request_head(const BridgeTarget& target, std::string_view token,
                                size_t body_length);

}  // namespace mcp_bridge
