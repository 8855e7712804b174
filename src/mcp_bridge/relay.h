// The bridge's reader loop: one worker per input line.
#pragma once

#include <istream>
#include <string_view>

#include "mcp_bridge/output_channel.h"
#include "mcp_bridge/session_state.h"
#include "mcp_bridge/target.h"
#include "mcp_bridge/tcp_connection.h"
#include "mcp_bridge/worker_set.h"

namespace mcp_bridge {

// Reads `input` line by line until its end, a read error or a line that is
// not valid UTF-8, none of which is reported. Each line, trimmed of Unicode
// white space (a carriage return before the line feed included), is handed
// to forward_message on a thread of `workers`, all sharing `session`; blank
// lines are skipped. A line no thread can be started for is answered at once
// with answer_undeliverable. Returns when the input has ended and every
// worker has finished; replies appear in the order the workers finish.
void relay_lines(std::istream& input, const BridgeTarget& target, std::string_view token,
                 SessionState& session, OutputChannel& output, WorkerSet& workers,
                 Timeouts timeouts = kDefaultTimeouts);

}  // namespace mcp_bridge
