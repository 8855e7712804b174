// The service's request loop over standard input and output.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "app/core.h"

namespace app {

// What the loop does with one input line.
struct LineAnswer {
  std::optional<std::string> output = {};      // the line to write, without its line feed
  std::optional<std::string> diagnostic = {};  // a line for standard error
  bool stop = false;                           // read no further input
};

// The protocol's answer to one input line (`raw`, without its line feed; the
// `line_number`th, counted from 1): nothing for a blank line, the response
// for a request, a core-protocol-error event for a line that is no request,
// and a stop with its reason for one that is not UTF-8. Does no I/O.
// A request or answer that runs out of memory is answered with the error
// "out of memory" (a protocol error while the line is read).
LineAnswer answer_line(Core& core, std::string_view raw, std::size_t line_number);

// The protocol's answer to a line longer than rpc::kMaxLineBytes, which was
// dropped unread: a core-protocol-error event.
LineAnswer answer_too_long_line();

// Reads request lines from `in_fd` and writes each answer_line output to
// `out_fd`, flushed before the next line is read. Returns at end of input,
// on a read error, on a line that is not valid UTF-8 (saying so on standard
// error), or when the output can no longer be written (then false).
bool serve(Core& core, int in_fd, int out_fd);

// Writes `line` and a line feed to `fd` in one go; false when the output is
// gone.
bool write_line(int fd, std::string line);

}  // namespace app
