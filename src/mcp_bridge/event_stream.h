// Reading an answer sent as an event stream (text/event-stream), as it
// arrives, one event at a time.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "mcp_bridge/byte_buffer.h"

namespace mcp_bridge {

// Splits a stream into events the way the event-stream format does: lines
// end with CR LF, LF or CR; a blank line ends an event; "data" fields are
// joined with line feeds; comments (":"), "event" and unknown fields are
// ignored; a byte-order mark at the very start is skipped. An event without
// data produces nothing, and neither does the unfinished event at the end of
// the stream. "id" and "retry" are kept for a reconnection: the last event
// id is the id in force when the latest event ended (with or without data),
// and the retry time the latest "retry" field made of ASCII digits only.
// Line ends are found with memchr, and a line that arrives whole is never
// copied before its data is delivered.
class EventStreamParser {
 public:
  // Receives the data of each event, in order. The view is valid only for
  // the call.
  using EventSink = std::function<void(std::string_view data)>;

  explicit EventStreamParser(EventSink on_event) : on_event_(std::move(on_event)) {}

  // Takes the next bytes of the stream; may deliver any number of events.
  void feed(std::string_view bytes);

  const std::string& last_event_id() const { return last_event_id_; }
  std::optional<uint64_t> retry_ms() const { return retry_ms_; }

 private:
  void take_line(std::string_view line, bool owned);
  void end_event();

  EventSink on_event_;
  ByteBuffer line_;        // the current line, not yet ended
  ByteBuffer data_;        // the current event's data, each field followed by LF
  size_t data_start_ = 0;  // where the data begins in data_
  bool has_data_ = false;  // a "data" field was seen in the current event
  bool after_cr_ = false;  // the last byte ended a line with CR
  bool at_start_ = true;   // nothing but possibly part of a byte-order mark seen
  std::string id_buffer_;
  std::string last_event_id_;
  std::optional<uint64_t> retry_ms_;
};

}  // namespace mcp_bridge
