// Framing of the request stream: lines end at a line feed (one carriage
// return before it is dropped), must be valid UTF-8, and are trimmed of
// Unicode white space; a line that is empty after trimming is skipped.
#pragma once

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

// Cuts a byte stream into lines, whatever the boundaries of the chunks it
// arrives in.
class LineSplitter {
 public:
  // Calls `on_line(std::string_view)` for every line that `chunk` completes,
  // without its line feed. Stops at the first call that returns false and
  // then returns false itself; the rest of the chunk is dropped.
  template <class F>
  bool feed(std::string_view chunk, F&& on_line) {
    for (std::size_t lf; (lf = chunk.find('\n')) != std::string_view::npos;) {
      bool go_on;
      if (pending_.empty()) {
        go_on = on_line(chunk.substr(0, lf));
      } else {
        pending_.append(chunk.substr(0, lf));
        go_on = on_line(std::string_view(pending_));
        pending_.clear();
      }
      if (!go_on) return false;
      chunk.remove_prefix(lf + 1);
    }
    pending_.append(chunk);
    return true;
  }

  // At end of input: the last line if it had no line feed (it still counts).
  std::optional<std::string> take_rest();

 private:
  std::string pending_;
};

}  // namespace rpc
