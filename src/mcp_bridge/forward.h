// The worker that relays one input line to the endpoint and writes what the
// client gets back.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "base/result.h"
#include "mcp_bridge/http_response.h"
#include "mcp_bridge/output_channel.h"
#include "mcp_bridge/session_state.h"
#include "mcp_bridge/target.h"
#include "mcp_bridge/tcp_connection.h"

namespace mcp_bridge {

// Handles one trimmed, non-empty input line: a line that is not JSON is
// answered with an "Invalid JSON" error (id null) and never sent; otherwise
// the line is posted to `target` as is, with the headers `session` holds,
// and a ReplyWriter decides what the client sees. Every line goes through
// `output`. Never fails; runs on its own thread, one per message.
void forward_message(const BridgeTarget& target, std::string_view token, SessionState& session,
                     std::string_view line, OutputChannel& output,
                     Timeouts timeouts = kDefaultTimeouts);

// Writes what the client gets for one message, so that every request in it
// ends up with exactly one answer it can match, and a message without
// requests gets no line at all:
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
// protocol version of an initialize result.
class ReplyWriter final : public AnswerObserver {
 public:
  ReplyWriter(const nlohmann::json& message, SessionState& session, OutputChannel& output);

  // The session headers to send the message with.
  SessionHeaders request_headers() const;

  void on_head(const ResponseHead& head) override;
  void on_event(std::string data) override;

  // Writes the collected body, if any, and the errors for the ids still
  // without a reply. Call once, after the exchange.
  void finish(const NetResult<HttpResponse>& outcome);

 private:
  bool token_rejected() const { return status_ == 401 || status_ == 403; }
  void take_payload(std::string text);
  bool mark_replied(const nlohmann::json& id);
  void write_errors(std::string_view message);

  SessionState& session_;
  OutputChannel& output_;
  std::vector<nlohmann::json> ids_;
  std::vector<bool> replied_;  // one flag per element of ids_
  std::vector<nlohmann::json> initialize_ids_;
  uint16_t status_ = 0;
  std::string reason_;  // the first error message of a dropped reply
};

// Answers `line` without contacting the endpoint, for when no worker could
// be started for it: the "Invalid JSON" error if it is not JSON, otherwise
// the unreachable error for each of its ids.
void answer_undeliverable(std::string_view line, OutputChannel& output);

}  // namespace mcp_bridge
