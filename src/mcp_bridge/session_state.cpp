/*
 * Holds the session headers and the client's initialize handshake behind one mutex, returning them
 * by value so callers hold their own copies.
 */
#include "mcp_bridge/session_state.h"

#include <algorithm>

namespace mcp_bridge {

bool is_header_safe(std::string_view value) {
  // Accepts only non-empty visible ASCII, with no space or control character, so the value can go
  // into an HTTP header as is.
  return !value.empty() && std::ranges::all_of(value, [](char c) { return c > 0x20 && c < 0x7f; });
}

SessionHeaders SessionState::headers_for(bool initializing) const {
  // An initialize request is sent without any session headers.
  if (initializing) return {};
  const std::lock_guard lock(mutex_);
  return headers_;
}

void SessionState::remember_answer(const std::optional<std::string>& session_id,
                                   bool initializing) {
  const bool usable = session_id && is_header_safe(*session_id);
  const std::lock_guard lock(mutex_);
  // An initializing answer resets both headers, storing an unusable id as empty; any other answer
  // only replaces the id, and only with a usable one.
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

void SessionState::remember_initialize(const nlohmann::json& request) {
  const std::lock_guard lock(mutex_);
  hello_ = ClientHello{request, std::nullopt};
}

void SessionState::remember_initialized(std::string line) {
  const std::lock_guard lock(mutex_);
  if (hello_) hello_->initialized = std::move(line);
}

std::optional<ClientHello> SessionState::client_hello() const {
  const std::lock_guard lock(mutex_);
  return hello_;
}

std::string SessionState::next_own_id() {
  const std::lock_guard lock(mutex_);
  return "orvanta-bridge-" + std::to_string(++own_ids_);
}

}  // namespace mcp_bridge
