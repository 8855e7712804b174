// The little the bridge remembers between messages: the session the endpoint
// opened and the protocol version the client and the endpoint agreed on.
#pragma once

#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace mcp_bridge {

// Extra header values for one request; an empty value is not sent.
struct SessionHeaders {
  std::string session_id;        // "Mcp-Session-Id"
  std::string protocol_version;  // "MCP-Protocol-Version"

  friend bool operator==(const SessionHeaders&, const SessionHeaders&) = default;
};

// True when `value` can go into a header line as is: one or more visible
// ASCII characters (0x21 to 0x7E), nothing else.
bool is_header_safe(std::string_view value);

// How the client opened its session: its own initialize request and the
// notification that followed the answer, replayed to open a new session when
// the endpoint has forgotten the old one.
struct ClientHello {
  nlohmann::json initialize;          // the request object
  std::optional<std::string> initialized;  // the notification's line, once sent
};

// Shared by every worker; thread-safe. A stateless endpoint never sets a
// session, and then only the protocol version is sent.
class SessionState {
 public:
  SessionState() = default;
  SessionState(const SessionState&) = delete;
  SessionState& operator=(const SessionState&) = delete;

  // The headers for a message. A message that starts a session (holds an
  // initialize request) goes without them, as a client that has not met the
  // endpoint yet would send it.
  SessionHeaders headers_for(bool initializing) const;

  // Takes note of an answer's head: its "Mcp-Session-Id", when it has a
  // usable one, becomes the session of later messages. The answer to an
  // initializing message replaces the session and forgets the protocol
  // version, even when it names no session.
  void remember_answer(const std::optional<std::string>& session_id, bool initializing);

  // The protocol version an initialize result names; ignored unless it is
  // header-safe.
  void remember_protocol_version(std::string_view version);

  // Keeps the client's initialize request (a single request object, not a
  // batch), replacing any earlier one and the notification after it.
  void remember_initialize(const nlohmann::json& request);
  // Keeps the client's "notifications/initialized" line.
  void remember_initialized(std::string line);
  std::optional<ClientHello> client_hello() const;

  // Held while a new session is opened, so that workers that lost the same
  // session open only one.
  std::mutex& reopening() { return reopening_; }
  // A fresh id for a request of the bridge's own; never one a client picks.
  std::string next_own_id();

 private:
  mutable std::mutex mutex_;
  SessionHeaders headers_;  // guarded by mutex_
  std::optional<ClientHello> hello_;  // guarded by mutex_
  uint64_t own_ids_ = 0;  // guarded by mutex_
  std::mutex reopening_;
};

}  // namespace mcp_bridge
