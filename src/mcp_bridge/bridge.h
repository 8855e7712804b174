// Bridge mode of the executable: relays MCP (JSON-RPC 2.0) messages between
// a client on standard input/output and the browser's local HTTP endpoint.
#pragma once

namespace mcp_bridge {

// Runs the whole bridge and returns the process exit status. The endpoint
// comes from ORVANTA_MCP_URL (default "http://127.0.0.1:47821/mcp") and the
// bearer token from ORVANTA_MCP_TOKEN (default empty); a variable that is
// not valid UTF-8 counts as unset. An unusable URL writes a one-line message
// to standard error and returns 2 without reading input. Otherwise every
// input line is relayed on its own thread, with the session and protocol
// version the endpoint's earlier answers set, and 0 is returned once the input
// has ended and every reply has been written. Ignores SIGPIPE for the rest
// of the process, so a client that goes away cannot kill it mid-write.
int run();

}  // namespace mcp_bridge
