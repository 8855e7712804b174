// Runs the real executable in bridge mode with a given environment and
// standard input, collecting what it writes and how it exits.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace mcp_bridge::e2e {

// The bridge's environment variables; nothing means unset. Every other
// variable is inherited.
struct BridgeEnvironment {
  std::optional<std::string> url;
  std::optional<std::string> token;
};

struct BridgeRun {
  std::string out;
  std::string err;
  int exit_status = -1;  // -1 when it did not exit normally

  // `out` split at line feeds, each line without its line feed.
  std::vector<std::string> out_lines() const;
};

// The executable under test: <build dir>/orvanta-sidecar.
std::string sidecar_path();

// Starts `sidecar_path() --mcp-bridge`, writes `input` to its standard input,
// closes it, and waits for the process to exit.
BridgeRun run_bridge(const BridgeEnvironment& environment, std::string_view input);

}  // namespace mcp_bridge::e2e
