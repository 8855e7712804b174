// The bridge's reader loop: one worker per input line.
#pragma once

#include <istream>

#include "mcp_bridge/forward.h"
#include "mcp_bridge/worker_set.h"

namespace mcp_bridge {

// Reads `input` line by line until its end, a read error or a line that is
// not valid UTF-8, none of which is reported. Each line, trimmed of Unicode
// white space (a carriage return before the line feed included), goes
// through accept_client_line here, then to deliver_message on a thread of
// `workers`; blank lines are skipped. A line no thread can be started for is
// answered at once with answer_undeliverable. Once the input has ended and
// every worker has finished (a cancelled request ends its worker at once),
// the server stream is closed and the session ended. Replies appear in the
// order the workers finish.
void relay_lines(std::istream& input, BridgeContext& bridge, WorkerSet& workers);

}  // namespace mcp_bridge
