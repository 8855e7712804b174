// The bridge's one shared output: standard output behind a mutex, so lines
// written by concurrent workers never interleave.
#pragma once

#include <cstdio>
#include <mutex>
#include <string_view>

namespace mcp_bridge {

// Owns the lock for an output stream; does not own the stream. One object is
// created by the reader loop and handed by reference to every worker, and
// must outlive them all.
class OutputChannel {
 public:
  explicit OutputChannel(std::FILE* stream) : stream_(stream) {}
  OutputChannel(const OutputChannel&) = delete;
  OutputChannel& operator=(const OutputChannel&) = delete;

  friend void write_output_line(OutputChannel& output, std::string_view text);
  friend void write_message_line(OutputChannel& output, std::string_view message);

 private:
  std::mutex mutex_;
  std::FILE* stream_;  // guarded by mutex_
};

// Writes `text` and a line feed, holding the channel's mutex for the whole
// write: one system call for both, straight to the stream's descriptor (the
// stream's own buffer is flushed first), so a reply of any size costs one
// copy into the pipe. Write errors are ignored: nobody is left to tell when
// the client has gone. Thread-safe.
void write_output_line(OutputChannel& output, std::string_view text);

// write_output_line for a message from the endpoint, with every CR and LF
// taken out so that it stays one line. Copies only when it has some.
void write_message_line(OutputChannel& output, std::string_view message);

}  // namespace mcp_bridge
