// The texts the bridge itself writes. Clients show them to the user, so they
// name the browser setting to check; keep them byte for byte.
#pragma once

#include <string_view>

namespace mcp_bridge {

// JSON-RPC error code of every error reply the bridge makes.
inline constexpr int kBridgeErrorCode = -32000;

// The input line is not JSON.
inline constexpr std::string_view kInvalidJsonMessage = "Invalid JSON";

// Connecting, writing or reading gave up because a time-out expired.
inline constexpr std::string_view kTimedOutMessage = "Timed out waiting for Orvanta.";

// Any other failure to connect, write, read or understand the HTTP answer.
inline constexpr std::string_view kUnreachableMessage =
    "Can't reach Orvanta. Open Orvanta and turn on Configuration \u25b8 Claude Control "
    "\u25b8 Allow Claude to Connect.";

// The endpoint answered 401 or 403.
inline constexpr std::string_view kTokenRejectedMessage =
    "Orvanta rejected the token. Copy the config again from Configuration \u25b8 "
    "Claude Control.";

// The endpoint answered, but nothing in the answer replies to the request:
// an error status without a reply, a body that is empty or not JSON-RPC, or
// replies to other ids only. The first form names the HTTP status; the
// second adds the endpoint's own error message when the answer held one.
inline constexpr std::string_view kNoReplyMessage =
    "Orvanta answered HTTP {} without a reply to this request.";
inline constexpr std::string_view kNoReplyWithReasonMessage =
    "Orvanta answered HTTP {} without a reply to this request: {}";

// Written to standard error, followed by a line feed, when ORVANTA_MCP_URL
// cannot be used.
inline constexpr std::string_view kBadUrlMessage =
    "orvanta mcp bridge: ORVANTA_MCP_URL must be http://127.0.0.1:<port>/\u2026";

}  // namespace mcp_bridge
