/*
 * Relays one client message to the endpoint and turns what comes back into lines for the client.
 * accept_client_line parses the line and records its effect on shared state before any worker
 * runs. deliver_message then POSTs the message, sends it once more over a reopened session after a
 * 404, and resumes a cut-off event stream with GET. A ReplyWriter observes every exchange for the
 * message, marking ids replied, relaying matching replies and the endpoint's own messages, and
 * keeping session details. At the end it writes errors for the ids still unanswered;
 * answer_undeliverable answers without any exchange.
 */
#include "mcp_bridge/forward.h"

#include <fmt/format.h>

#include <algorithm>
#include <optional>

#include "mcp_bridge/jsonrpc.h"
#include "mcp_bridge/message_outline.h"
#include "mcp_bridge/messages.h"
#include "mcp_bridge/session_lifecycle.h"

namespace mcp_bridge {
namespace {

// An endpoint's error message is quoted up to this many bytes.
constexpr size_t kMaxReasonBytes = 300;

// The id is null because no id can be read from text that is not JSON.
void write_invalid_json(OutputChannel& output) {
  write_output_line(output, error_reply_line(nullptr, kInvalidJsonMessage));
}

// `text` cut to at most kMaxReasonBytes without splitting a UTF-8 sequence.
std::string shortened(std::string text) {
  if (text.size() <= kMaxReasonBytes) return text;
  // Steps back while the byte at the cut is a UTF-8 continuation byte (10xxxxxx), so the cut lands
  // on the start of a sequence: a 3-byte character starting at byte 299 gives end 299.
  size_t end = kMaxReasonBytes;
  while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
  text.resize(end);
  return text + "\u2026";
}

// The error message of a reply, when it has one.
std::optional<std::string> error_message(const nlohmann::json& reply) {
  const auto error = reply.find("error");
  if (error == reply.end() || !error->is_object()) return std::nullopt;
  const auto message = error->find("message");
  if (message == error->end() || !message->is_string()) return std::nullopt;
  return message->get<std::string>();
}

// What the client hears when the exchange failed.
std::string_view failure_message(const NetFailure& failure) {
  // Only a time-out gets its own message; every other failure reads as unreachable.
  return failure.timed_out() ? kTimedOutMessage : kUnreachableMessage;
}

std::string no_reply_message(uint16_t status, const std::string& reason) {
  if (reason.empty()) return fmt::format(kNoReplyMessage, status);
  return fmt::format(kNoReplyWithReasonMessage, status, shortened(reason));
}

bool has_method(const nlohmann::json& message, std::string_view method) {
  if (!message.is_object()) return false;
  const auto it = message.find("method");
  // get_ref compares against the stored string without copying it.
  return it != message.end() && it->is_string() && it->get_ref<const std::string&>() == method;
}

}  // namespace

// replied_ starts with one false per collected id; it relies on ids_ being declared, and so
// initialised, before it.
ReplyWriter::ReplyWriter(const nlohmann::json& message, SessionState& session,
                         OutputChannel& output, const PendingCall* call)
    : session_(session),
      output_(output),
      call_(call),
      ids_(collect_request_ids(message)),
      replied_(ids_.size(), false),
      initialize_ids_(collect_initialize_ids(message)) {}

SessionHeaders ReplyWriter::request_headers() const {
  // The flag tells the session whether this message carries an initialize request.
  return session_.headers_for(!initialize_ids_.empty());
}

// Resets only what belongs to one answer; replied_ and reason_ carry over, so replies from an
// earlier attempt or stream still count.
void ReplyWriter::begin_attempt(const SessionHeaders& sent, bool may_reopen) {
  status_ = 0;
  sent_session_ = !sent.session_id.empty();
  may_reopen_ = may_reopen;
  session_lost_ = false;
}

bool ReplyWriter::waiting() const {
  // A cancelled request no longer holds anything up: this turns false once every id is replied to
  // or cancelled.
  for (size_t i = 0; i < ids_.size(); ++i) {
    if (!replied_[i] && !cancelled(ids_[i])) return true;
  }
  return false;
}

bool ReplyWriter::cancelled(const nlohmann::json& id) const {
  return call_ != nullptr && call_->cancelled(id);
}

void ReplyWriter::on_head(const ResponseHead& head) {
  status_ = head.status;
  // A 404 counts as a lost session only when a session id was sent and this attempt may reopen;
  // that answer's session id is then not remembered.
  if (head.status == 404 && sent_session_ && may_reopen_) {
    session_lost_ = true;
    return;
  }
  session_.remember_answer(head.session_id, !initialize_ids_.empty());
}

void ReplyWriter::on_event(std::string_view data) {
  // After 401 or 403, or while the session is lost, events are dropped and finish() writes the
  // errors instead.
  if (!token_rejected() && !session_lost_) take_payload(data);
}

bool ReplyWriter::mark_replied(const nlohmann::json& id) {
  bool ours = false;
  for (size_t i = 0; i < ids_.size(); ++i) {
    // Every element equal to `id` is marked, so an id repeated in a batch has all its copies
    // marked; the result tells whether any matched.
    if (ids_[i] == id) replied_[i] = ours = true;
  }
  return ours;
}

// The rare replies that are needed whole: an initialize result (its protocol
// version) and a reply to another id (its error message).
void ReplyWriter::note_whole_reply(std::string_view text, const nlohmann::json& id) {
  const std::optional<nlohmann::json> payload = parse_message(text);
  if (!payload) return;
  for (const nlohmann::json* member : batch_members(*payload)) {
    // Only replies carrying exactly this id are looked at, whether the payload is a batch or a
    // single message.
    if (!is_reply(*member) || member->value("id", nlohmann::json()) != id) continue;
    const auto result = member->find("result");
    if (std::ranges::find(initialize_ids_, id) != initialize_ids_.end()) {
      if (result != member->end() && result->is_object() && result->contains("protocolVersion") &&
          result->at("protocolVersion").is_string()) {
        // Before the reply goes out: the client's next message needs it.
        session_.remember_protocol_version(result->at("protocolVersion").get<std::string>());
      }
    } else if (reason_.empty()) {
      // A reply to another id without an error message stores an empty string, so a later reply
      // can still supply the reason.
      reason_ = error_message(*member).value_or(std::string());
    }
  }
}

void ReplyWriter::take_payload(std::string_view text) {
  // Nobody waits for anything about a message without requests.
  if (ids_.empty()) return;
  // The outline tells members apart without a full parse; each id stays JSON text until it is
  // needed.
  const std::optional<MessageOutline> outline = outline_message(text);
  if (!outline) return;
  bool relay = false;
  for (const MemberOutline& member : outline->members) {
    if (!member.is_object) continue;
    if (member.has_method) {
      relay = true;  // the endpoint's own request or notification
      continue;
    }
    // A member with neither a method nor a result or error, or without an id, is neither relayed
    // nor counted.
    if (!member.has_result_or_error || member.id.empty()) continue;
    const std::optional<nlohmann::json> id = parse_message(member.id);
    // An id that does not parse abandons the whole payload, so none of it is relayed.
    if (!id) return;  // not JSON after all
    // A reply to one of our ids is marked replied even when the client cancelled it, so it never
    // gets an error; it is relayed only when not cancelled.
    if (mark_replied(*id)) {
      if (!cancelled(*id)) relay = true;
      if (std::ranges::find(initialize_ids_, *id) != initialize_ids_.end()) {
        note_whole_reply(text, *id);
      }
    } else if (reason_.empty()) {
      // A reply to a foreign id is never relayed; it is parsed whole only while no reason has been
      // found yet.
      note_whole_reply(text, *id);
    }
  }
  if (!relay) return;
  // A payload spread over several lines goes through write_message_line; one already on a single
  // line is written as it is.
  if (outline->has_line_break) return write_message_line(output_, text);
  write_output_line(output_, text);
}

void ReplyWriter::write_errors(std::string_view message) {
  for (size_t i = 0; i < ids_.size(); ++i) {
    if (!replied_[i] && !cancelled(ids_[i])) {
      // Each id still unanswered and not cancelled gets its own error line, all with the same
      // message.
      write_output_line(output_, error_reply_line(ids_[i], message));
    }
  }
}

void ReplyWriter::finish(const NetResult<HttpResponse>& outcome) {
  // The order matters: no answer at all, then 401 or 403 (the body is not even looked at), then
  // the body of an answer that is not an event stream, then a failure that cut the answer short,
  // and last the status and reason. write_errors touches only ids still waiting, so after a full
  // answer nothing more is written.
  if (!outcome) return write_errors(failure_message(outcome.error()));
  if (token_rejected()) return write_errors(kTokenRejectedMessage);
  // An event stream's events were already taken as they arrived through on_event.
  if (!outcome->head.event_stream) take_payload(outcome->body);
  if (outcome->failure) return write_errors(failure_message(*outcome->failure));
  write_errors(no_reply_message(status_, reason_));
}

std::optional<ClientMessage> accept_client_line(BridgeContext& bridge, std::string_view line) {
  std::optional<nlohmann::json> message = parse_message(line);
  if (!message) {
    write_invalid_json(bridge.output);
    return std::nullopt;
  }
  // An initialize without an id is a notification and is not kept.
  if (has_method(*message, "initialize") && message->contains("id")) {
    bridge.session.remember_initialize(*message);
  } else if (has_method(*message, "notifications/initialized")) {
    bridge.session.remember_initialized(std::string(line));
  } else if (has_method(*message, "notifications/cancelled")) {
    const auto params = message->find("params");
    if (params != message->end() && params->is_object() && params->contains("requestId")) {
      // Recorded here, before any worker runs, so a worker still waiting for that request stops
      // before this line is itself delivered.
      bridge.pending.cancel(params->at("requestId"));
    }
  }
  ClientMessage accepted{std::string(line), std::move(*message), nullptr};
  std::vector<nlohmann::json> ids = collect_request_ids(accepted.message);
  // A message without request ids gets no PendingCall, and so no control to abort or wait on.
  if (!ids.empty()) accepted.call = bridge.pending.add(std::move(ids));
  return accepted;
}

void deliver_message(BridgeContext& bridge, const ClientMessage& message) {
  ReplyWriter replies(message.message, bridge.session, bridge.output, message.call.get());
  Abortable* control = message.call ? &message.call->connection() : nullptr;
  // Each attempt asks for headers anew, so the attempt after reopening carries the new session.
  const auto post = [&](bool may_reopen) {
    const SessionHeaders headers = replies.request_headers();
    replies.begin_attempt(headers, may_reopen);
    return std::pair(headers, exchange_request(bridge.endpoint,
                                               OutgoingRequest{"POST", headers, message.line, {}},
                                               replies, control));
  };
  auto [sent, outcome] = post(/*may_reopen=*/true);
  // reopen_session gets the headers the lost attempt was sent with; when no session can be opened,
  // the 404 answer stands and finish() reports it.
  if (replies.session_lost()) {
    if (reopen_session(bridge.endpoint, bridge.session, sent)) {
      outcome = post(/*may_reopen=*/false).second;
    } else {
      replies.keep_lost_answer();
    }
  }

  // A resume needs an answer that arrived, an event stream, a last event id and some request still
  // waiting; kMaxResumes bounds the number of GETs.
  for (int resumes = 0; resumes < kMaxResumes && outcome && replies.waiting() &&
                        outcome->head.event_stream && !outcome->last_event_id.empty();
       ++resumes) {
    // "retry: 45000" gives min(45000, 30000) = 30000 ms; a stream without a retry field gives 1000
    // ms.
    const std::chrono::milliseconds wait =
        outcome->retry_ms ? std::min(std::chrono::milliseconds(*outcome->retry_ms),
                                     kLongestResumeWait)
                          : kDefaultResumeWait;
    // Only a message with requests waits, and it always has a control.
    if (control == nullptr || !control->wait_for(wait)) break;
    // Copied because outcome is overwritten by the GET below.
    const std::string last_event_id = outcome->last_event_id;
    // false: the GET carries no initialize request.
    const SessionHeaders headers = bridge.session.headers_for(false);
    replies.begin_attempt(headers, /*may_reopen=*/false);
    outcome = exchange_request(bridge.endpoint, OutgoingRequest{"GET", headers, {}, last_event_id},
                               replies, control);
    // An answer bringing no new id keeps the old one, so the next resume starts from the same
    // place.
    if (outcome && outcome->last_event_id.empty()) outcome->last_event_id = last_event_id;
  }
  replies.finish(outcome);

  // The server's own stream opens only once the initialized notification has had a 2xx answer.
  if (bridge.server_stream != nullptr && has_method(message.message, "notifications/initialized") &&
      outcome && outcome->head.status / 100 == 2) {
    bridge.server_stream->open();
  }
}

void forward_message(BridgeContext& bridge, std::string_view line) {
  if (const std::optional<ClientMessage> message = accept_client_line(bridge, line)) {
    deliver_message(bridge, *message);
  }
}

void answer_undeliverable(std::string_view line, OutputChannel& output) {
  const std::optional<nlohmann::json> message = parse_message(line);
  if (!message) return write_invalid_json(output);
  // Notifications get nothing; each request id gets the unreachable error.
  for (const nlohmann::json& id : collect_request_ids(*message)) {
    write_output_line(output, error_reply_line(id, kUnreachableMessage));
  }
}

}  // namespace mcp_bridge
