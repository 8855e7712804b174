// Reading the endpoint's HTTP/1.1 answer as it arrives: the head, then a
// body that is either collected whole or, for an event stream, handed on
// event by event.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "base/result.h"
#include "mcp_bridge/byte_buffer.h"
#include "mcp_bridge/event_stream.h"
#include "mcp_bridge/net_failure.h"

namespace mcp_bridge {

// What the bridge reads from an answer's head.
struct ResponseHead {
  uint16_t status = 0;
  bool chunked = false;       // Transfer-Encoding: chunked
  bool event_stream = false;  // Content-Type: text/event-stream
  std::optional<std::string> session_id;  // Mcp-Session-Id, surrounding blanks removed
  std::optional<size_t> content_length;   // Content-Length, when it is a decimal number

  friend bool operator==(const ResponseHead&, const ResponseHead&) = default;
};

// Reads a head, the text before the first blank line (invalid UTF-8
// replaced). The status is the second white-space-separated word as an
// unsigned 16-bit decimal; fails with "bad status" when it is missing or not
// a number. The body is chunked when some line, ASCII-lower-cased and with
// all spaces removed, reads "transfer-encoding:chunked". Header names are
// matched without regard to ASCII case; the media type of Content-Type too.
// A Content-Length that is not all decimal digits counts as absent.
[[nodiscard]] Result<ResponseHead> parse_response_head(std::string_view head);

// Decodes a chunked body as it arrives, leniently: each chunk is a
// hexadecimal size line (an optional "+", anything from the first ";" on
// ignored, surrounding white space trimmed) ended by CR LF, followed by that
// many bytes and two more that are skipped unread. Decoding stops for good at
// the zero-size chunk or at a size line that is unreadable or does not fit;
// what arrives after that, trailers included, is ignored.
class ChunkedDecoder {
 public:
  // Hands the data decoded from `bytes` to `sink`, as pieces of `bytes`
  // (nothing is copied).
  void feed(std::string_view bytes, const std::function<void(std::string_view)>& sink);
  // Appends the data decoded from `bytes` to `out`.
  void feed(std::string_view bytes, std::string& out) {
    feed(bytes, [&out](std::string_view piece) { out.append(piece); });
  }
  // True once decoding has stopped; no later byte can add data.
  bool finished() const { return state_ == State::kFinished; }

 private:
  enum class State { kSizeLine, kData, kDataEnd, kFinished };
  State state_ = State::kSizeLine;
  std::string size_line_;  // the size line received so far
  size_t remaining_ = 0;   // bytes left in the current chunk, or to skip after it
};

// The data of a whole chunked body, as ChunkedDecoder decodes it. A chunk
// cut short by the end of the body contributes what is there.
std::string decode_chunked_body(std::string_view body);

// Told about an answer while it is being read.
class AnswerObserver {
 public:
  virtual ~AnswerObserver() = default;
  // The head has arrived; called once, before any event.
  virtual void on_head(const ResponseHead& head) = 0;
  // An event stream delivered an event with this data (invalid UTF-8
  // replaced); called as each event completes. The view is valid only for
  // the call.
  virtual void on_event(std::string_view data) = 0;
};

// A whole answer, once the reading has ended.
struct HttpResponse {
  ResponseHead head;
  ByteBuffer body;  // de-chunked, invalid UTF-8 replaced; empty for an event stream
  // Why the answer ended before it was complete: the failure of a read
  // after the head, or "stream ended early" for an event stream closed
  // before the end its framing gives. None when it is complete.
  std::optional<NetFailure> failure;
  // Where an event stream can be resumed: the id of its last event (empty
  // when its events carried none) and the reconnection time it asked for.
  std::string last_event_id{};
  std::optional<uint64_t> retry_ms{};
};

// Takes an answer's bytes as they arrive. The head ends at the first
// "\r\n\r\n"; interim answers (status 1xx) before the final one are
// skipped whole, head only, as HTTP clients must. The body is everything after it until the server closes, or
// until the end its framing gives: a chunked body's last chunk, otherwise
// Content-Length bytes. Servers may keep the connection open after that
// although the request asked them not to. An event-stream body goes to the
// observer event by event; any other body is collected. Not copyable: the
// parser inside refers back to it.
class ResponseReader {
 public:
  explicit ResponseReader(AnswerObserver& observer);
  ResponseReader(const ResponseReader&) = delete;
  ResponseReader& operator=(const ResponseReader&) = delete;

  // Takes the next bytes. Fails with parse_response_head's error when the
  // head is complete but unreadable; nothing more may be fed then.
  [[nodiscard]] Result<void> feed(std::string_view bytes);

  // True once the body has ended by its framing: nothing the server sends
  // later can change the answer, so reading may stop.
  bool body_ended() const;

  // Ends the reading; `failure` is the read error that ended it, or none
  // when the server closed the connection or the body ended. Fails with
  // `failure`, or with "bad response" when the head never ended.
  [[nodiscard]] NetResult<HttpResponse> finish(std::optional<NetFailure> failure = {});

 private:
  void take_body(std::string_view bytes);
  void take_body_data(std::string_view data);

  AnswerObserver& observer_;
  std::optional<ResponseHead> head_;
  std::string received_;  // the head, while it is incomplete
  ByteBuffer body_;
  size_t body_received_ = 0;  // body bytes taken so far (after de-chunking)
  ChunkedDecoder chunks_;
  EventStreamParser events_;
};

// `raw`, a whole answer, read as ResponseReader reads it, its events
// dropped.
[[nodiscard]] NetResult<HttpResponse> parse_http_response(std::string_view raw);

}  // namespace mcp_bridge
