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

// One session with a client: its state, its output, the calls in flight,
// the server's event stream and the workers, owned together. The members are
// declared in the order they depend on each other, so the workers are joined
// first and the stream is closed next, before anything they use goes away.
class Bridge {
 public:
  Bridge(const Endpoint& endpoint, std::FILE* out)
      : output_(out), server_stream_(endpoint, session_, output_),
        context_{endpoint, session_, output_, pending_, &server_stream_} {}
  Bridge(const Bridge&) = delete;
  Bridge& operator=(const Bridge&) = delete;

  // Relays every line of `input`; returns once every reply has been written.
  void relay(std::istream& input) { relay_lines(input, context_, workers_); }

 private:
  SessionState session_;
  OutputChannel output_;
  PendingCalls pending_;
  ServerStream server_stream_;
  BridgeContext context_;
  WorkerSet workers_;
};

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
    Bridge bridge(Endpoint{*target, token}, stdout);
    bridge.relay(std::cin);
  }
  OPENSSL_cleanse(token.data(), token.size());
  return 0;
}

}  // namespace mcp_bridge
