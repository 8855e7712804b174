/*
 * Keeps a GET event stream open on a thread of its own and writes each event that outlines as a
 * JSON object or array to the output, one line each; other events are dropped. listen repeats the
 * exchange until stop_ is aborted, carrying the last event id within one session and a doubling
 * back-off. close aborts stop_, which the exchange and the wait are both given, before joining the
 * thread.
 */
#include "mcp_bridge/server_stream.h"

#include <algorithm>
#include <string>
#include <system_error>

#include "mcp_bridge/message_outline.h"
#include "mcp_bridge/session_lifecycle.h"

namespace mcp_bridge {
namespace {

// Writes every JSON-RPC message of the stream.
class ServerMessages final : public AnswerObserver {
 public:
  explicit ServerMessages(OutputChannel& output) : output_(output) {}

  void on_head(const ResponseHead&) override {}
  void on_event(std::string_view data) override {
    ++events_;
    const std::optional<MessageOutline> outline = outline_message(data);
    if (!outline) return;
    // An event with raw line breaks between tokens is written without CR and LF, so it stays one
    // output line.
    if (outline->has_line_break) return write_message_line(output_, data);
    write_output_line(output_, data);
  }

  size_t events() const { return events_; }

 private:
  OutputChannel& output_;
  size_t events_ = 0;
};

}  // namespace

void ServerStream::open() {
  const std::lock_guard lock(mutex_);
  // close aborts stop_ first, so an open after close starts no thread.
  if (opened_ || stop_.aborted()) return;
  opened_ = true;
  try {
    thread_ = std::thread([this] { listen(); });
  } catch (const std::system_error&) {
    // Without a thread there is no stream; calls work as before.
  }
}

void ServerStream::close() {
  stop_.abort();
  const std::lock_guard lock(mutex_);
  if (thread_.joinable()) thread_.join();
}

void ServerStream::listen() {
  std::string last_event_id;
  std::string stream_session;
  std::chrono::milliseconds backoff = kFirstRetry;
  while (!stop_.aborted()) {
    const SessionHeaders headers = session_.headers_for(false);
    // An event id means nothing in another session.
    if (headers.session_id != stream_session) last_event_id.clear();
    stream_session = headers.session_id;
    ServerMessages messages(output_);
    const NetResult<HttpResponse> answer = exchange_request(
        endpoint_, OutgoingRequest{"GET", headers, {}, last_event_id}, messages, &stop_);
    if (stop_.aborted()) return;
    std::chrono::milliseconds wait = backoff;
    if (answer) {
      if (answer->head.status == 405) return;
      // The next attempt, after the usual wait, uses the new session.
      if (answer->head.status == 404 && !headers.session_id.empty()) {
        reopen_session(endpoint_, session_, headers);
      }
      if (!answer->last_event_id.empty()) last_event_id = answer->last_event_id;
      // A stream that delivered events resets the back-off; a retry value then overrides the wait,
      // capped at kLastRetry. Example: backoff 4 s, no events, retry 60000 ms: the wait is 30 s
      // and backoff becomes 8 s.
      if (messages.events() > 0) backoff = wait = kFirstRetry;
      if (answer->retry_ms) {
        wait = std::min(std::chrono::milliseconds(*answer->retry_ms), kLastRetry);
      }
    }
    // A false from wait_for ends the thread without another attempt.
    if (!stop_.wait_for(wait)) return;
    backoff = std::min(backoff * 2, kLastRetry);
  }
}

}  // namespace mcp_bridge
