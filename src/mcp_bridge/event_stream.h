// Reading an answer sent as an event stream (text/event-stream), as it
// arrives, one event at a time.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace mcp_bridge {

// Splits a stream into events the way the event-stream format does: lines
// end with CR LF, LF or CR; a blank line ends an event; "data" fields are
// joined with line feeds; comments (":"), "event", "id", "retry" and unknown
// fields are ignored; a byte-order mark at the very start is skipped. An
// event without data produces nothing, and neither does the unfinished
// event at the end of the stream.
class EventStreamParser {
 public:
  // Receives the data of each event, in order.
  using EventSink = std::function<void(std::string data)>;

  explicit EventStreamParser(EventSink on_event) : on_event_(std::move(on_event)) {}

  // Takes the next bytes of the stream; may deliver any number of events.
  void feed(std::string_view bytes);

 private:
  void take_line(std::string_view line);

  EventSink on_event_;
  std::string line_;       // the current line, not yet ended
  std::string data_;       // the current event's data, each field followed by LF
  bool has_data_ = false;  // a "data" field was seen in the current event
  bool after_cr_ = false;  // the last byte ended a line with CR
  bool at_start_ = true;   // nothing but possibly part of a byte-order mark seen
};

}  // namespace mcp_bridge
