#include "mcp_bridge/forward.h"

#include <fmt/format.h>

#include <algorithm>
#include <optional>

#include "mcp_bridge/exchange.h"
#include "mcp_bridge/jsonrpc.h"
#include "mcp_bridge/messages.h"

namespace mcp_bridge {
namespace {

// An endpoint's error message is quoted up to this many bytes.
constexpr size_t kMaxReasonBytes = 300;

void write_invalid_json(OutputChannel& output) {
  write_output_line(output, error_reply_line(nullptr, kInvalidJsonMessage));
}

// `text` cut to at most kMaxReasonBytes without splitting a UTF-8 sequence.
std::string shortened(std::string text) {
  if (text.size() <= kMaxReasonBytes) return text;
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
  return failure.timed_out() ? kTimedOutMessage : kUnreachableMessage;
}

std::string no_reply_message(uint16_t status, const std::string& reason) {
  if (reason.empty()) return fmt::format(kNoReplyMessage, status);
  return fmt::format(kNoReplyWithReasonMessage, status, shortened(reason));
}

}  // namespace

ReplyWriter::ReplyWriter(const nlohmann::json& message, SessionState& session,
                         OutputChannel& output)
    : session_(session),
      output_(output),
      ids_(collect_request_ids(message)),
      replied_(ids_.size(), false),
      initialize_ids_(collect_initialize_ids(message)) {}

SessionHeaders ReplyWriter::request_headers() const {
  return session_.headers_for(!initialize_ids_.empty());
}

void ReplyWriter::on_head(const ResponseHead& head) {
  status_ = head.status;
  session_.remember_answer(head.session_id, !initialize_ids_.empty());
}

void ReplyWriter::on_event(std::string data) {
  if (!token_rejected()) take_payload(std::move(data));
}

bool ReplyWriter::mark_replied(const nlohmann::json& id) {
  bool ours = false;
  for (size_t i = 0; i < ids_.size(); ++i) {
    if (ids_[i] == id) replied_[i] = ours = true;
  }
  return ours;
}

void ReplyWriter::take_payload(std::string text) {
  // Nobody waits for anything about a message without requests.
  if (ids_.empty()) return;
  const std::optional<nlohmann::json> payload = parse_message(text);
  if (!payload || !(payload->is_object() || payload->is_array())) return;
  bool relay = false;
  for (const nlohmann::json* member : batch_members(*payload)) {
    if (!member->is_object()) continue;
    if (member->contains("method")) {
      relay = true;  // the endpoint's own request or notification
    } else if (is_reply(*member) && member->contains("id")) {
      const nlohmann::json& id = member->at("id");
      if (mark_replied(id)) {
        relay = true;
        const auto result = member->find("result");
        if (std::ranges::find(initialize_ids_, id) != initialize_ids_.end() &&
            result != member->end() && result->is_object() &&
            result->contains("protocolVersion") && result->at("protocolVersion").is_string()) {
          // Before the reply goes out: the client's next message needs it.
          session_.remember_protocol_version(result->at("protocolVersion").get<std::string>());
        }
      } else if (reason_.empty()) {
        reason_ = error_message(*member).value_or(std::string());
      }
    }
  }
  if (!relay) return;
  std::erase_if(text, [](char c) { return c == '\r' || c == '\n'; });
  write_output_line(output_, text);
}

void ReplyWriter::write_errors(std::string_view message) {
  for (size_t i = 0; i < ids_.size(); ++i) {
    if (!replied_[i]) write_output_line(output_, error_reply_line(ids_[i], message));
  }
}

void ReplyWriter::finish(const NetResult<HttpResponse>& outcome) {
  if (!outcome) return write_errors(failure_message(outcome.error()));
  if (token_rejected()) return write_errors(kTokenRejectedMessage);
  if (!outcome->head.event_stream) take_payload(outcome->body);
  if (outcome->failure) return write_errors(failure_message(*outcome->failure));
  write_errors(no_reply_message(status_, reason_));
}

void forward_message(const BridgeTarget& target, std::string_view token, SessionState& session,
                     std::string_view line, OutputChannel& output, Timeouts timeouts) {
  const std::optional<nlohmann::json> message = parse_message(line);
  if (!message) return write_invalid_json(output);
  ReplyWriter replies(*message, session, output);
  const NetResult<HttpResponse> outcome =
      exchange_message(target, token, replies.request_headers(), line, replies, timeouts);
  replies.finish(outcome);
}

void answer_undeliverable(std::string_view line, OutputChannel& output) {
  const std::optional<nlohmann::json> message = parse_message(line);
  if (!message) return write_invalid_json(output);
  for (const nlohmann::json& id : collect_request_ids(*message)) {
    write_output_line(output, error_reply_line(id, kUnreachableMessage));
  }
}

}  // namespace mcp_bridge
