#include "mcp_bridge/bridge.h"

#include <openssl/crypto.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <optional>
#include <string>

#include "base/text.h"
#include "mcp_bridge/messages.h"
#include "mcp_bridge/output_channel.h"
#include "mcp_bridge/call_control.h"
#include "mcp_bridge/relay.h"
#include "mcp_bridge/server_stream.h"
#include "mcp_bridge/session_state.h"
#include "mcp_bridge/target.h"
#include "mcp_bridge/worker_set.h"

namespace mcp_bridge {
namespace {

constexpr const char* kUrlVariable = "ORVANTA_MCP_URL";
constexpr const char* kTokenVariable = "ORVANTA_MCP_TOKEN";

// The variable's value, or nothing when it is unset or not valid UTF-8.
std::optional<std::string> environment_text(const char* name) {
  const char* value = std::getenv(name);
  if (value == nullptr || !base::is_valid_utf8(value)) return std::nullopt;
  return std::string(value);
}

}  // namespace

int run() {
  const std::string url = environment_text(kUrlVariable).value_or(std::string(kDefaultEndpoint));
  std::string token = environment_text(kTokenVariable).value_or(std::string());

  const std::optional<BridgeTarget> target = parse_target(url);
  if (!target) {
    std::fprintf(stderr, "%.*s\n", static_cast<int>(kBadUrlMessage.size()),
                 kBadUrlMessage.data());
    return 2;
  }

  // Write errors on standard output are ignored, which needs EPIPE instead
  // of the default fatal signal once the client closes its end.
  std::signal(SIGPIPE, SIG_IGN);
  // Lines are read through a buffer of the stream's own, not C stdio's.
  std::ios::sync_with_stdio(false);
  {
    SessionState session;
    OutputChannel output(stdout);
    PendingCalls pending;
    const Endpoint endpoint{*target, token};
    ServerStream server_stream(endpoint, session, output);
    BridgeContext bridge{endpoint, session, output, pending, &server_stream};
    WorkerSet workers;
    relay_lines(std::cin, bridge, workers);
  }
  OPENSSL_cleanse(token.data(), token.size());
  return 0;
}

}  // namespace mcp_bridge
