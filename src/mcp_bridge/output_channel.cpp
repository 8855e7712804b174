/*
 * Writes lines to the shared output under the channel's mutex, handing the text and a line feed to
 * one writev and resuming until both are out; message lines lose every CR and LF first.
 */
#include "mcp_bridge/output_channel.h"

#include <sys/uio.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <string>

namespace mcp_bridge {
namespace {

// Writes every byte of `parts` to `fd`, resuming after partial writes.
void write_all(int fd, std::array<iovec, 2> parts) {
  size_t first = 0;
  while (first < parts.size()) {
    const ssize_t written = ::writev(fd, parts.data() + first, static_cast<int>(parts.size() - first));
    if (written < 0) {
      if (errno == EINTR) continue;
      return;
    }
    // writev may stop anywhere: whole parts it covered are skipped, then the first unfinished one
    // is advanced by the rest. Example: parts of 10 and 1 bytes, 7 written: first stays 0, its
    // base moves 7 and its length drops to 3.
    auto left = static_cast<size_t>(written);
    while (first < parts.size() && left >= parts[first].iov_len) left -= parts[first++].iov_len;
    if (first < parts.size()) {
      parts[first].iov_base = static_cast<char*>(parts[first].iov_base) + left;
      parts[first].iov_len -= left;
    }
  }
}

bool has_line_break(std::string_view text) {
  return std::memchr(text.data(), '\n', text.size()) != nullptr ||
         std::memchr(text.data(), '\r', text.size()) != nullptr;
}

}  // namespace

void write_output_line(OutputChannel& output, std::string_view text) {
  static constexpr char kLineFeed = '\n';
  const std::lock_guard lock(output.mutex_);
  // writev skips the stream's buffer, so anything still buffered there is flushed first to stay
  // ahead of this line.
  std::fflush(output.stream_);
  write_all(::fileno(output.stream_),
            {iovec{const_cast<char*>(text.data()), text.size()},
             iovec{const_cast<char*>(&kLineFeed), 1}});
}

void write_message_line(OutputChannel& output, std::string_view message) {
  if (!has_line_break(message)) return write_output_line(output, message);
  std::string joined(message);
  std::erase_if(joined, [](char c) { return c == '\r' || c == '\n'; });
  write_output_line(output, joined);
}

}  // namespace mcp_bridge
