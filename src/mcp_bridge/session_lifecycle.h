// The session's own requests: opening a new session when the endpoint has
// forgotten the client's one, as it does when the browser restarts, and
// ending it when the client is done.
#pragma once

#include "mcp_bridge/exchange.h"
#include "mcp_bridge/session_state.h"

namespace mcp_bridge {

// The endpoint answered 404 to a request sent with `lost`: opens a new
// session by replaying the client's own initialize request under an id of
// the bridge's own (its answer goes nowhere) and then its initialized
// notification, so the client never notices. Workers that lost the same
// session wait for one of them to do it. Returns true when the request can be
// sent again with `session`'s headers: a new session is open, or another
// worker opened one already. False when the client never initialized or the
// endpoint did not accept the replay.
bool reopen_session(const Endpoint& endpoint, SessionState& session, const SessionHeaders& lost);

// Asks the endpoint to end the session, when there is one, with DELETE; the
// answer (405 included: the endpoint may not allow it) is not looked at.
// Waits at most `timeouts` for the endpoint, which may be gone.
void end_session(const Endpoint& endpoint, const SessionState& session);

}  // namespace mcp_bridge
