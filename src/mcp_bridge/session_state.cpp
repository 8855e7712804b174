#include "mcp_bridge/session_state.h"

#include <algorithm>

namespace mcp_bridge {

bool is_header_safe(std::string_view value) {
  return !value.empty() && std::ranges::all_of(value, [](char c) { return c > 0x20 && c < 0x7f; });
}

SessionHeaders SessionState::headers_for(bool initializing) const {
  if (initializing) return {};
  const std::lock_guard lock(mutex_);
  return headers_;
}

void SessionState::remember_answer(const std::optional<std::string>& session_id,
                                   bool initializing) {
  const bool usable = session_id && is_header_safe(*session_id);
  const std::lock_guard lock(mutex_);
  if (initializing) {
    headers_ = SessionHeaders{usable ? *session_id : std::string(), std::string()};
  } else if (usable) {
    headers_.session_id = *session_id;
  }
}

void SessionState::remember_protocol_version(std::string_view version) {
  if (!is_header_safe(version)) return;
  const std::lock_guard lock(mutex_);
  headers_.protocol_version = std::string(version);
}

}  // namespace mcp_bridge
