// The worker that relays one input line to the endpoint and writes what the
// client gets back.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "base/result.h"
#include "mcp_bridge/call_control.h"
#include "mcp_bridge/exchange.h"
#include "mcp_bridge/http_response.h"
#include "mcp_bridge/output_channel.h"
#include "mcp_bridge/server_stream.h"
#include "mcp_bridge/session_state.h"

namespace mcp_bridge {

// Everything the workers share, owned by whoever runs the reader loop and
// alive until the last worker has finished.
struct BridgeContext {
  Endpoint endpoint;
  SessionState& session;
  OutputChannel& output;
  PendingCalls& pending;
  // Opened once the client's initialized notification has been accepted;
  // none when the caller wants no stream.
  ServerStream* server_stream = nullptr;
};

// An input line as the reader loop hands it to its worker.
struct ClientMessage {
  std::string line;
  nlohmann::json message;
  std::shared_ptr<PendingCall> call;  // none for a message without request ids
};

// What the reader loop does with a trimmed, non-empty line before any worker
// runs, so that later lines see its effect: a line that is not JSON is
// answered with an "Invalid JSON" error (id null) and nothing is returned.
// Otherwise the client's initialize request and initialized notification
// are kept for reopening the session, a "notifications/cancelled" cancels
// the request it names (which is still told to the endpoint), and the
// message's request ids are registered as pending.
std::optional<ClientMessage> accept_client_line(BridgeContext& bridge, std::string_view line);

// Posts the message as is with the session's headers, and a ReplyWriter
// decides what the client sees. When the endpoint answers 404 to a message
// sent with a session, a new session is opened and the message sent once
// more. When an event stream ends before every request is answered and its
// events carried ids, it is resumed with GET and Last-Event-ID, after the
// time it asked for (kDefaultResumeWait otherwise), up to kMaxResumes times.
// A cancelled request stops the waiting for it. Never fails.
void deliver_message(BridgeContext& bridge, const ClientMessage& message);

inline constexpr int kMaxResumes = 5;
inline constexpr std::chrono::milliseconds kDefaultResumeWait{1000};
inline constexpr std::chrono::milliseconds kLongestResumeWait{30'000};

// accept_client_line and deliver_message on the calling thread.
void forward_message(BridgeContext& bridge, std::string_view line);

// Writes what the client gets for one message, so that every request in it
// ends up with exactly one answer it can match (none for a request the client
// cancelled), and a message without requests gets no line at all:
// - each JSON-RPC message the endpoint sends (the body, or each event of an
//   event stream, as it arrives) is written as one line, CR and LF removed,
//   when it replies to one of the message's ids or is a request or
//   notification of the endpoint's own; replies to other ids (such as the
//   id-null error of a rejected request), and anything that is not JSON-RPC,
//   are dropped;
// - once the answer is over, each id left without a reply gets an error:
//   the token-rejected error after 401 or 403 (the answer itself is dropped
//   then), the timed-out error after a time-out, the unreachable error after
//   any other failure to connect, send or read, and otherwise one that names
//   the HTTP status and the endpoint's error message, if it sent one.
// It also keeps `session` up to date: the answer's session id, and the
// protocol version of an initialize result. Messages are only outlined
// (message_outline.h), not parsed, unless one is needed whole.
class ReplyWriter final : public AnswerObserver {
 public:
  ReplyWriter(const nlohmann::json& message, SessionState& session, OutputChannel& output,
              const PendingCall* call = nullptr);

  // The session headers to send the message with.
  SessionHeaders request_headers() const;

  // Starts reading another answer for the same message, one sent with
  // `sent`. With `may_reopen`, a 404 to a request that carried a session is
  // taken for a lost session: that answer is dropped and session_lost()
  // turns true.
  void begin_attempt(const SessionHeaders& sent, bool may_reopen);
  bool session_lost() const { return session_lost_; }
  // No new session could be opened: the 404 answer, which arrived whole
  // since a lost session has no stream, is the answer after all.
  void keep_lost_answer() { session_lost_ = false; }

  // True while some request has neither a reply nor a cancellation.
  bool waiting() const;

  void on_head(const ResponseHead& head) override;
  void on_event(std::string_view data) override;

  // Writes the collected body, if any, and the errors for the ids still
  // without a reply. Call once, after the last exchange.
  void finish(const NetResult<HttpResponse>& outcome);

 private:
  bool token_rejected() const { return status_ == 401 || status_ == 403; }
  void take_payload(std::string_view text);
  bool mark_replied(const nlohmann::json& id);
  bool cancelled(const nlohmann::json& id) const;
  void note_whole_reply(std::string_view text, const nlohmann::json& id);
  void write_errors(std::string_view message);

  SessionState& session_;
  OutputChannel& output_;
  const PendingCall* call_;
  std::vector<nlohmann::json> ids_;
  std::vector<bool> replied_;  // one flag per element of ids_
  std::vector<nlohmann::json> initialize_ids_;
  uint16_t status_ = 0;
  bool sent_session_ = false;
  bool may_reopen_ = false;
  bool session_lost_ = false;
  std::string reason_;  // the first error message of a dropped reply
};

// Answers `line` without contacting the endpoint, for when no worker could
// be started for it: the "Invalid JSON" error if it is not JSON, otherwise
// the unreachable error for each of its ids.
void answer_undeliverable(std::string_view line, OutputChannel& output);

}  // namespace mcp_bridge
