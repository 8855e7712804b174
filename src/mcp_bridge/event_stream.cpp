#include "mcp_bridge/event_stream.h"

#include <charconv>
#include <cstring>
#include <utility>

namespace mcp_bridge {
namespace {

constexpr std::string_view kByteOrderMark = "\xef\xbb\xbf";

// Position of the first `c` in `bytes` at or after `from`, or npos.
size_t find_byte(std::string_view bytes, char c, size_t from) {
  if (from >= bytes.size()) return std::string_view::npos;
  const void* at = std::memchr(bytes.data() + from, c, bytes.size() - from);
  return at == nullptr ? std::string_view::npos
                       : static_cast<size_t>(static_cast<const char*>(at) - bytes.data());
}

bool all_digits(std::string_view text) {
  if (text.empty()) return false;
  for (const char c : text) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

}  // namespace

void EventStreamParser::feed(std::string_view bytes) {
  // The next CR and LF are looked up once and reused until passed, so a
  // block of many short lines is scanned once, not once per line.
  size_t pos = 0;
  size_t next_cr = find_byte(bytes, '\r', 0);
  size_t next_lf = find_byte(bytes, '\n', 0);
  while (pos < bytes.size()) {
    if (after_cr_) {
      after_cr_ = false;
      if (bytes[pos] == '\n') ++pos;  // the LF of a CR LF
      continue;
    }
    if (next_cr < pos) next_cr = find_byte(bytes, '\r', pos);
    if (next_lf < pos) next_lf = find_byte(bytes, '\n', pos);
    const size_t end = std::min(next_cr, next_lf);
    if (end == std::string_view::npos) {
      line_.append(bytes.substr(pos));
      break;
    }
    const std::string_view piece = bytes.substr(pos, end - pos);
    if (line_.empty()) {
      take_line(piece, false);
    } else {
      line_.append(piece);
      take_line(line_.view(), true);
      line_.clear();
    }
    after_cr_ = bytes[end] == '\r';
    pos = end + 1;
  }
}

void EventStreamParser::end_event() {
  last_event_id_ = id_buffer_;
  if (!has_data_) return;
  has_data_ = false;
  std::string_view data = data_.view();
  data.remove_prefix(data_start_);
  data.remove_suffix(1);  // the line feed after the last field
  on_event_(data);
  data_.clear();
  data_start_ = 0;
}

void EventStreamParser::take_line(std::string_view line, bool owned) {
  if (at_start_) {
    at_start_ = false;
    if (line.starts_with(kByteOrderMark)) {
      line.remove_prefix(kByteOrderMark.size());
      owned = false;
    }
  }
  if (line.empty()) return end_event();
  const size_t colon = line.find(':');
  if (colon == 0) return;  // a comment
  const std::string_view field = line.substr(0, colon);
  // Within `line` even when empty: a data line may be taken over in place.
  std::string_view value = line.substr(colon == std::string_view::npos ? line.size() : colon + 1);
  if (value.starts_with(' ')) value.remove_prefix(1);
  if (field == "data") {
    if (!has_data_ && owned) {
      // The first data line of an event, gathered across reads: take the
      // buffer over instead of copying it once more.
      data_start_ = static_cast<size_t>(value.data() - line_.data());
      std::swap(data_, line_);
    } else {
      data_.append(value);
    }
    data_.push_back('\n');
    has_data_ = true;
  } else if (field == "id") {
    if (value.find('\0') == std::string_view::npos) id_buffer_ = std::string(value);
  } else if (field == "retry") {
    uint64_t ms = 0;
    if (all_digits(value) &&
        std::from_chars(value.data(), value.data() + value.size(), ms).ec == std::errc()) {
      retry_ms_ = ms;
    }
  }
}

}  // namespace mcp_bridge
