#include "mcp_bridge/relay.h"

#include <string>

#include "base/text.h"
#include "mcp_bridge/session_lifecycle.h"

namespace mcp_bridge {
namespace {

// Ending the session is a courtesy: an endpoint that has gone quiet must not
// hold the client's exit up for long.
constexpr Timeouts kEndSessionTimeouts{std::chrono::seconds(2), std::chrono::seconds(2)};

}  // namespace

void relay_lines(std::istream& input, BridgeContext& bridge, WorkerSet& workers) {
  std::string raw;
  while (std::getline(input, raw) && base::is_valid_utf8(raw)) {
    const std::string_view trimmed = base::trim_unicode_whitespace(raw);
    if (trimmed.empty()) continue;
    std::optional<ClientMessage> message = accept_client_line(bridge, trimmed);
    if (!message) continue;
    auto started = workers.start([&bridge, message = std::move(*message)] {
      deliver_message(bridge, message);
    });
    if (!started) answer_undeliverable(trimmed, bridge.output);
    workers.reap_finished();
  }
  workers.join_all();
  if (bridge.server_stream != nullptr) bridge.server_stream->close();
  end_session(Endpoint{bridge.endpoint.target, bridge.endpoint.token, kEndSessionTimeouts},
              bridge.session);
}

}  // namespace mcp_bridge
