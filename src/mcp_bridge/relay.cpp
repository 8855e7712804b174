#include "mcp_bridge/relay.h"

#include <string>

#include "base/text.h"
#include "mcp_bridge/forward.h"

namespace mcp_bridge {

void relay_lines(std::istream& input, const BridgeTarget& target, std::string_view token,
                 SessionState& session, OutputChannel& output, WorkerSet& workers,
                 Timeouts timeouts) {
  std::string raw;
  while (std::getline(input, raw) && base::is_valid_utf8(raw)) {
    const std::string_view trimmed = base::trim_unicode_whitespace(raw);
    if (trimmed.empty()) continue;
    auto started = workers.start(
        [&target, token, &session, line = std::string(trimmed), &output, timeouts] {
          forward_message(target, token, session, line, output, timeouts);
        });
    if (!started) answer_undeliverable(trimmed, output);
    workers.reap_finished();
  }
  workers.join_all();
}

}  // namespace mcp_bridge
