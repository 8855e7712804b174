/*
 * Reopens a lost session by replaying the client's stored initialize request under an id of the
 * bridge's own and then its initialized notification, and ends a session with DELETE.
 * InitializeAnswer accepts the replay only when a reply with that id carries an object result,
 * noting its protocol version; it reads streamed events as they come or the plain body afterwards.
 */
#include "mcp_bridge/session_lifecycle.h"

#include <mutex>
#include <optional>
#include <string>

#include "mcp_bridge/jsonrpc.h"

namespace mcp_bridge {
namespace {

// Takes the result of the replayed initialize request and drops the rest.
class InitializeAnswer final : public AnswerObserver {
 public:
  explicit InitializeAnswer(nlohmann::json id) : id_(std::move(id)) {}

  void on_head(const ResponseHead&) override {}
  void on_event(std::string_view data) override { take(data); }

  void take(std::string_view text) {
    const std::optional<nlohmann::json> message = parse_message(text);
    if (!message) return;
    for (const nlohmann::json* member : batch_members(*message)) {
      // Only replies whose id equals the replay's id count; other members of a batch are skipped.
      if (!is_reply(*member) || member->value("id", nlohmann::json()) != id_) continue;
      const auto result = member->find("result");
      if (result == member->end() || !result->is_object()) continue;
      accepted_ = true;
      const auto version = result->find("protocolVersion");
      if (version != result->end() && version->is_string()) {
        protocol_version_ = version->get<std::string>();
      }
    }
  }

  bool accepted() const { return accepted_; }
  const std::optional<std::string>& protocol_version() const { return protocol_version_; }

 private:
  nlohmann::json id_;
  bool accepted_ = false;
  std::optional<std::string> protocol_version_;
};

class DroppedAnswer final : public AnswerObserver {
 public:
  void on_head(const ResponseHead&) override {}
  void on_event(std::string_view) override {}
};

}  // namespace

bool reopen_session(const Endpoint& endpoint, SessionState& session, const SessionHeaders& lost) {
  const std::lock_guard reopening(session.reopening());
  // Under the reopening lock, a session id different from the lost one means another worker
  // already reopened it, so the caller may send again.
  if (session.headers_for(false).session_id != lost.session_id) return true;
  const std::optional<ClientHello> hello = session.client_hello();
  if (!hello) return false;

  nlohmann::json initialize = hello->initialize;
  // next_own_id gives an id unlike the client's, which is the reply InitializeAnswer looks for.
  initialize["id"] = session.next_own_id();
  // The replace handler turns invalid UTF-8 in stored strings into replacement characters instead
  // of throwing.
  const std::string line = initialize.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  InitializeAnswer answer(initialize["id"]);
  const NetResult<HttpResponse> opened =
      exchange_request(endpoint, OutgoingRequest{"POST", {}, line, {}}, answer);
  if (!opened || opened->head.status / 100 != 2) return false;
  // A plain JSON answer is read from the body now; a streamed one already went through on_event.
  if (!opened->head.event_stream) answer.take(opened->body);
  if (!answer.accepted()) return false;
  // Initializing replaces both headers, so the old protocol version is dropped before the new one,
  // if any, is stored.
  session.remember_answer(opened->head.session_id, /*initializing=*/true);
  if (answer.protocol_version()) session.remember_protocol_version(*answer.protocol_version());

  if (hello->initialized) {
    DroppedAnswer dropped;
    (void)exchange_request(endpoint,
                           OutgoingRequest{"POST", session.headers_for(false), *hello->initialized, {}},
                           dropped);
  }
  return true;
}

void end_session(const Endpoint& endpoint, const SessionState& session) {
  const SessionHeaders headers = session.headers_for(false);
  if (headers.session_id.empty()) return;
  DroppedAnswer dropped;
  (void)exchange_request(endpoint, OutgoingRequest{"DELETE", headers, {}, {}}, dropped);
}

}  // namespace mcp_bridge
