// What the bridge needs to know of a JSON-RPC message from the endpoint,
// read without building the message: a tool result can be megabytes long,
// and all that matters is whom it answers.
#pragma once

#include <optional>
#include <string_view>
#include <vector>

namespace mcp_bridge {

// One message of a batch, or the whole message when it is not a batch.
struct MemberOutline {
  bool is_object = false;
  bool has_method = false;           // a request or notification of its own
  bool has_result_or_error = false;  // with has_method false: a reply
  std::string_view id;               // the "id" value's JSON text; empty when absent

  friend bool operator==(const MemberOutline&, const MemberOutline&) = default;
};

struct MessageOutline {
  std::vector<MemberOutline> members;
  // A CR or LF between tokens (the only place JSON allows them raw).
  bool has_line_break = false;
};

// The members of `text`: the elements of an array, or the object itself.
// Nothing when `text` is not one object or array surrounded by JSON white
// space, as far as its structure shows: strings must end and hold no raw
// control character, keys be strings followed by ":", members be separated
// by "," and brackets close. Numbers and literals are passed over unchecked,
// and so are escapes; string contents are skipped 64 bytes at a time.
// The caller parses the one value it needs (an id). A later duplicate key
// wins, as in a full parse.
std::optional<MessageOutline> outline_message(std::string_view text);

}  // namespace mcp_bridge
