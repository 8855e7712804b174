// The little of JSON-RPC 2.0 the bridge needs: which ids a message expects
// answers for, and the error reply it sends when it cannot deliver one.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace mcp_bridge {

// Arrays and objects nested deeper than this make a line invalid JSON; a
// reply would otherwise copy an arbitrarily deep id on a worker's stack.
inline constexpr size_t kMaxNestingDepth = 128;

// `line` as a JSON value, or nothing when it is not one JSON document or
// nests deeper than kMaxNestingDepth.
std::optional<nlohmann::json> parse_message(std::string_view line);

// The ids the client waits for answers to. For a batch (an array), the "id"
// of each element object that has one, in order; for a single object, its
// "id" if present, null included. Notifications (no "id"), the client's own
// replies to the endpoint's requests (a "result" or "error" and no
// "method") and anything that is neither array nor object give none.
std::vector<nlohmann::json> collect_request_ids(const nlohmann::json& message);

// True for a reply: an object with a "result" or an "error" and no "method".
bool is_reply(const nlohmann::json& member);

// The ids of the "initialize" requests in `message` (an object or a batch).
std::vector<nlohmann::json> collect_initialize_ids(const nlohmann::json& message);

// The members of `message` as a batch: the elements of an array, or the
// value itself otherwise.
std::vector<const nlohmann::json*> batch_members(const nlohmann::json& message);

// {"jsonrpc":"2.0","id":id,"error":{"code":-32000,"message":message}}, with
// `id` copied unchanged whatever its JSON type. The object keeps its keys in
// ascending byte order, so dump() writes "error", "id", "jsonrpc".
nlohmann::json jsonrpc_error_reply(const nlohmann::json& id, std::string_view message);

// jsonrpc_error_reply serialised as one compact line (without line feed).
std::string error_reply_line(const nlohmann::json& id, std::string_view message);

}  // namespace mcp_bridge
