// Fixed facts the service reports about itself.
#pragma once

#include <string_view>

namespace app {

// The schema number announced in core-ready and core_info. The shell knows
// this number; it is not the profile's migration version.
inline constexpr int kReportedSchema = 7;
inline constexpr std::string_view kServiceVersion = "0.2.0";

// Printed for --help; --version prints the name and kServiceVersion.
inline constexpr std::string_view kProgramName = "orvanta-sidecar";
inline constexpr std::string_view kUsage =
    "Usage: orvanta-sidecar [--data-dir DIR]\n"
    "       orvanta-sidecar --mcp-bridge\n"
    "       orvanta-sidecar --help | --version\n"
    "\n"
    "Serves the browser shell: one JSON request per line on standard input, one\n"
    "response per line on standard output, until the input ends. The profile lives\n"
    "in DIR (default: $HOME/Library/Application Support/com.orvanta.browser).\n"
    "\n"
    "--mcp-bridge relays MCP (JSON-RPC 2.0) messages, one per line, between standard\n"
    "input/output and the browser's MCP endpoint, without touching the profile.\n"
    "  ORVANTA_MCP_URL    endpoint (default http://127.0.0.1:47821/mcp)\n"
    "  ORVANTA_MCP_TOKEN  bearer token\n";

}  // namespace app
