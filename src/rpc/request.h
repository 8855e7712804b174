// One request line: {"id": u64, "cmd": string, "args": any} or the array
// form [id, cmd] / [id, cmd, args].
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "base/result.h"
#include "rpc/json.h"
#include "rpc/reply.h"

namespace rpc {

struct Request {
  std::uint64_t id = 0;
  std::string cmd;
  Value args;  // null when absent
};

// Parses one trimmed input line. Errors are the reader's texts, ending in
// " at line L column C".
Result<Request> parse_request(std::string_view line);

// The response line for a request, without the line feed: {"id":N,"ok":...}
// or {"id":N,"err":"..."}. A text that is not valid UTF-8 is written with
// U+FFFD in place of each bad sequence, so every result has its line. A
// written reply gives up its text to the line.
Result<std::string> response_line(std::uint64_t id, Result<Reply> result);

// The event object {"event": name, "payload": payload}.
Json event(std::string_view name, Json payload);

}  // namespace rpc
