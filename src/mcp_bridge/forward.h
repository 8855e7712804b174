// The worker that relays one input line to the endpoint and writes what the
// client gets back.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "base/result.h"
#include "mcp_bridge/http_response.h"
#include "mcp_bridge/output_channel.h"
#include "mcp_bridge/target.h"
#include "mcp_bridge/tcp_connection.h"

namespace mcp_bridge {

// Handles one trimmed, non-empty input line: a line that is not JSON is
// answered with an "Invalid JSON" error (id null) and never sent; otherwise
// the line is posted to `target` as is and reply_lines decides what the
// client sees. Every line goes through `output`. Never fails; runs on its
// own thread, one per message.
void forward_message(const BridgeTarget& target, std::string_view token, std::string_view line,
                     OutputChannel& output, Timeouts timeouts = kDefaultTimeouts);

// What to write for a message with request `ids` after the exchange ended
// with `outcome`, one output line per element:
// - 401 or 403: the token-rejected error for each id;
// - any other status: the body with every CR and LF removed, unless that is
//   blank (so a 202 without body writes nothing); a blank body with a status
//   outside 200-299 gives the unreachable error for each id instead;
// - a time-out: the timed-out error for each id;
// - any other failure: the unreachable error for each id.
std::vector<std::string> reply_lines(const Result<HttpResponse>& outcome,
                                     const std::vector<nlohmann::json>& ids);

// Answers `line` without contacting the endpoint, for when no worker could
// be started for it: the "Invalid JSON" error if it is not JSON, otherwise
// the unreachable error for each of its ids.
void answer_undeliverable(std::string_view line, OutputChannel& output);

}  // namespace mcp_bridge
