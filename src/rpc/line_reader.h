// Framing of the request stream: lines end at a line feed (one carriage
// return before it is dropped), must be valid UTF-8, and are trimmed of
// Unicode white space; a line that is empty after trimming is skipped.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace rpc {

enum class LineKind {
  kRequest,      // text to parse as a request
  kBlank,        // nothing but white space: no answer at all
  kInvalidUtf8,  // ends the request loop
};

struct FramedLine {
  LineKind kind;
  std::string_view text;  // the trimmed line, for kRequest; points into the raw line
};

// One line as received, without its line feed.
FramedLine frame_line(std::string_view raw);

// The longest request line read, line feed excluded. A longer line is
// dropped as it arrives, never held in memory.
inline constexpr std::size_t kMaxLineBytes = std::size_t{16} << 20;

// Cuts a byte stream into lines, whatever the boundaries of the chunks it
// arrives in. The bytes of a line it had to keep are overwritten once the
// line has been handled.
class LineSplitter {
 public:
  explicit LineSplitter(std::size_t max_line = kMaxLineBytes) : max_line_(max_line) {}

  // Calls `on_line(std::string_view)` for every line that `chunk` completes,
  // without its line feed, and `on_too_long()` instead for a line longer than
  // the limit. Stops at the first call that returns false and then returns
  // false itself; the rest of the chunk is dropped.
  template <class F, class G>
  bool feed(std::string_view chunk, F&& on_line, G&& on_too_long) {
    for (std::size_t lf; (lf = chunk.find('\n')) != std::string_view::npos;) {
      bool go_on;
      if (dropping_ || pending_.size() + lf > max_line_) {
        drop_pending();
        dropping_ = false;
        go_on = on_too_long();
      } else if (pending_.empty()) {
        go_on = on_line(chunk.substr(0, lf));
      } else {
        pending_.append(chunk.substr(0, lf));
        go_on = on_line(std::string_view(pending_));
        clear_pending();
      }
      if (!go_on) return false;
      chunk.remove_prefix(lf + 1);
    }
    if (dropping_ || pending_.size() + chunk.size() > max_line_) {
      drop_pending();
      dropping_ = true;
    } else {
      pending_.append(chunk);
    }
    return true;
  }

  // At end of input: the last line if it had no line feed (it still counts).
  std::optional<std::string> take_rest();
  // At end of input: whether the last line, without a line feed, was too long.
  bool rest_too_long() const { return dropping_; }

 private:
  // Overwrites and empties the kept part of a line: a line may carry a
  // password.
  void clear_pending();
  // Lets the memory of a line being dropped go.
  void drop_pending() {
    clear_pending();
    std::string().swap(pending_);
  }

  std::size_t max_line_;
  std::string pending_;
  bool dropping_ = false;  // inside a line too long to keep
};

}  // namespace rpc
