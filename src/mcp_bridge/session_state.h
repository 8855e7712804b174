// The little the bridge remembers between messages: the session the endpoint
// opened and the protocol version the client and the endpoint agreed on.
#pragma once

#include <mutex>
#include <optional>
#include <string>
#include <string_view>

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

 private:
  mutable std::mutex mutex_;
  SessionHeaders headers_;  // guarded by mutex_
};

}  // namespace mcp_bridge
