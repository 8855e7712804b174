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

 private:
  std::mutex mutex_;
  std::FILE* stream_;  // guarded by mutex_
};

// Writes `text` and a line feed and flushes, holding the channel's mutex for
// the whole write. Write and flush errors are ignored: nobody is left to tell
// when the client has gone. Thread-safe.
void write_output_line(OutputChannel& output, std::string_view text);

}  // namespace mcp_bridge
