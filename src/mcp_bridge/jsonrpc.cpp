#include "mcp_bridge/jsonrpc.h"

#include <algorithm>

#include "mcp_bridge/messages.h"

namespace mcp_bridge {
namespace {

// The deepest nesting of arrays and objects in `text`, counted outside
// strings. Exact for valid JSON, which is all that matters: anything else
// fails to parse anyway.
size_t nesting_depth(std::string_view text) {
  size_t depth = 0;
  size_t deepest = 0;
  bool in_string = false;
  bool escaped = false;
  for (const char c : text) {
    if (in_string) {
      if (escaped) {
        escaped = false;
      } else if (c == '\\') {
        escaped = true;
      } else if (c == '"') {
        in_string = false;
      }
    } else if (c == '"') {
      in_string = true;
    } else if (c == '[' || c == '{') {
      deepest = std::max(deepest, ++depth);
    } else if ((c == ']' || c == '}') && depth > 0) {
      --depth;
    }
  }
  return deepest;
}


}  // namespace

std::optional<nlohmann::json> parse_message(std::string_view line) {
  // No JSON text holds a raw NUL, but the parser would take one for the end
  // of input and accept whatever garbage follows it.
  if (line.find('\0') != std::string_view::npos) return std::nullopt;
  if (nesting_depth(line) > kMaxNestingDepth) return std::nullopt;
  nlohmann::json message =
      nlohmann::json::parse(line, /*cb=*/nullptr, /*allow_exceptions=*/false);
  if (message.is_discarded()) return std::nullopt;
  return message;
}

bool is_reply(const nlohmann::json& member) {
  return member.is_object() && !member.contains("method") &&
         (member.contains("result") || member.contains("error"));
}

std::vector<const nlohmann::json*> batch_members(const nlohmann::json& message) {
  std::vector<const nlohmann::json*> members;
  if (message.is_array()) {
    for (const nlohmann::json& element : message) members.push_back(&element);
  } else {
    members.push_back(&message);
  }
  return members;
}

std::vector<nlohmann::json> collect_request_ids(const nlohmann::json& message) {
  std::vector<nlohmann::json> ids;
  for (const nlohmann::json* member : batch_members(message)) {
    if (!member->is_object() || is_reply(*member)) continue;
    const auto it = member->find("id");
    if (it != member->end()) ids.push_back(*it);
  }
  return ids;
}

std::vector<nlohmann::json> collect_initialize_ids(const nlohmann::json& message) {
  std::vector<nlohmann::json> ids;
  for (const nlohmann::json* member : batch_members(message)) {
    if (!member->is_object() || !member->contains("id")) continue;
    const auto method = member->find("method");
    if (method != member->end() && *method == "initialize") ids.push_back(member->at("id"));
  }
  return ids;
}

nlohmann::json jsonrpc_error_reply(const nlohmann::json& id, std::string_view message) {
  nlohmann::json error = nlohmann::json::object();
  error["code"] = kBridgeErrorCode;
  error["message"] = message;
  nlohmann::json reply = nlohmann::json::object();
  reply["jsonrpc"] = "2.0";
  reply["id"] = id;
  reply["error"] = std::move(error);
  return reply;
}

std::string error_reply_line(const nlohmann::json& id, std::string_view message) {
  // Replacing keeps an id holding invalid UTF-8 from throwing; ids come from
  // our own parse of valid UTF-8, so this never changes a byte in practice.
  return jsonrpc_error_reply(id, message)
      .dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace mcp_bridge
