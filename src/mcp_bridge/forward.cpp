#include "mcp_bridge/forward.h"

#include <algorithm>
#include <optional>

#include "base/text.h"
#include "mcp_bridge/exchange.h"
#include "mcp_bridge/jsonrpc.h"
#include "mcp_bridge/messages.h"

namespace mcp_bridge {
namespace {

std::vector<std::string> error_lines(const std::vector<nlohmann::json>& ids,
                                     std::string_view message) {
  std::vector<std::string> lines;
  lines.reserve(ids.size());
  for (const nlohmann::json& id : ids) lines.push_back(error_reply_line(id, message));
  return lines;
}

std::vector<std::string> body_lines(std::string body) {
  std::erase_if(body, [](char c) { return c == '\r' || c == '\n'; });
  if (base::trim_unicode_whitespace(body).empty()) return {};
  return {std::move(body)};
}

void write_all_lines(OutputChannel& output, const std::vector<std::string>& lines) {
  for (const std::string& line : lines) write_output_line(output, line);
}

void write_invalid_json(OutputChannel& output) {
  write_output_line(output, error_reply_line(nullptr, kInvalidJsonMessage));
}

}  // namespace

std::vector<std::string> reply_lines(const Result<HttpResponse>& outcome,
                                     const std::vector<nlohmann::json>& ids) {
  if (!outcome) {
    return error_lines(ids, is_timed_out(outcome.error()) ? kTimedOutMessage
                                                          : kUnreachableMessage);
  }
  if (outcome->status == 401 || outcome->status == 403) {
    return error_lines(ids, kTokenRejectedMessage);
  }
  std::vector<std::string> lines = body_lines(outcome->body);
  // An error status with nothing to pass on would leave every request of the
  // message unanswered and its client waiting for good.
  const bool success = outcome->status >= 200 && outcome->status <= 299;
  if (lines.empty() && !success) return error_lines(ids, kUnreachableMessage);
  return lines;
}

void forward_message(const BridgeTarget& target, std::string_view token, std::string_view line,
                     OutputChannel& output, Timeouts timeouts) {
  const std::optional<nlohmann::json> message = parse_message(line);
  if (!message) return write_invalid_json(output);
  const std::vector<nlohmann::json> ids = collect_request_ids(*message);
  write_all_lines(output, reply_lines(exchange_message(target, token, line, timeouts), ids));
}

void answer_undeliverable(std::string_view line, OutputChannel& output) {
  const std::optional<nlohmann::json> message = parse_message(line);
  if (!message) return write_invalid_json(output);
  write_all_lines(output, error_lines(collect_request_ids(*message), kUnreachableMessage));
}

}  // namespace mcp_bridge
