/*
 * Reads an HTTP/1.1 answer from the endpoint as bytes arrive. ResponseReader buffers input until
 * the head ends, parses it with parse_response_head, skips interim 1xx heads, then routes the body
 * through ChunkedDecoder when chunked and cuts it to Content-Length otherwise. Body bytes go to
 * the event parser for an event stream and are kept whole for a JSON answer; the observer hears
 * the head once and then each event. finish returns the head, the kept body converted to valid
 * UTF-8, any failure, and the stream's last event id and retry. parse_http_response runs the same
 * path on an answer held in one piece.
 */
#include "mcp_bridge/http_response.h"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <charconv>
#include <optional>
#include <utility>

#include "base/text.h"
#include "mcp_bridge/decimal.h"
#include "mcp_bridge/utf8_check.h"

namespace mcp_bridge {
namespace {

constexpr std::string_view kHeadEnd = "\r\n\r\n";
constexpr std::string_view kLineEnd = "\r\n";
// A body's announced length is trusted this far when making room for it.
constexpr size_t kMaxReservedBody = size_t{64} << 20;

// Position just past the code point at `i` and whether it is Unicode white
// space. `text` is valid UTF-8.
std::pair<size_t, bool> next_code_point(std::string_view text, size_t i) {
  const auto* p = reinterpret_cast<const uint8_t*>(text.data());
  auto at = static_cast<int32_t>(i);
  UChar32 c;
  // U8_NEXT sets c negative for an ill-formed sequence, which is then never counted as white
  // space.
  U8_NEXT(p, at, static_cast<int32_t>(text.size()), c);
  return {static_cast<size_t>(at), c >= 0 && u_isUWhiteSpace(c)};
}

// The `index`-th (from 0) run of non-white-space in `text`, or nothing.
// `text` is valid UTF-8.
std::optional<std::string_view> nth_word(std::string_view text, size_t index) {
  size_t word = 0;
  size_t i = 0;
  while (i < text.size()) {
    // Spacing is classified by Unicode code point, so multi-byte spaces separate words as ASCII
    // ones do.
    if (auto [next, space] = next_code_point(text, i); space) {
      i = next;
      continue;
    }
    const size_t start = i;
    while (i < text.size()) {
      auto [next, space] = next_code_point(text, i);
      if (space) break;
      i = next;
    }
    // Example: for "HTTP/1.1 200 OK", index 1 returns "200".
    if (word++ == index) return text.substr(start, i - start);
  }
  return std::nullopt;
}

// Matches case-insensitively and ignores every space, so "Transfer-Encoding : Chunked" counts,
// while a value other than exactly chunked, or a tab, does not.
bool is_chunked_header(std::string_view line) {
  if (line.ends_with('\r')) line.remove_suffix(1);
  std::string folded;
  for (const char c : line) {
    if (c == ' ') continue;
    folded += base::ascii_lower(c);
  }
  return folded == "transfer-encoding:chunked";
}

// Every line is tested, the status line included and a last line that has no newline.
bool head_says_chunked(std::string_view head) {
  while (!head.empty()) {
    const size_t lf = head.find('\n');
    if (is_chunked_header(head.substr(0, lf))) return true;
    if (lf == std::string_view::npos) break;
    head.remove_prefix(lf + 1);
  }
  return false;
}

// A chunk-size line's value; nothing when it is empty, not hexadecimal or
// does not fit.
std::optional<size_t> parse_chunk_size(std::string_view line) {
  // Chunk extensions after ';' are dropped before parsing.
  line = line.substr(0, line.find(';'));
  if (!base::is_valid_utf8(line)) return std::nullopt;
  line = base::trim_unicode_whitespace(line);
  // from_chars accepts no sign, so a leading '+' is removed first; "+1A" gives 26.
  if (line.starts_with('+')) line.remove_prefix(1);
  size_t size = 0;
  const char* end = line.data() + line.size();
  auto [ptr, ec] = std::from_chars(line.data(), end, size, 16);
  // A size too large for size_t sets ec and trailing text stops ptr short; both give nothing,
  // which the decoder treats as the end.
  if (ec != std::errc() || ptr != end) return std::nullopt;
  return size;
}



std::string_view trim_blanks(std::string_view text) {
  const size_t first = text.find_first_not_of(" \t");
  // Only spaces and tabs are trimmed; a value made only of them becomes empty.
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// The value of the first header line called `name` (lower case), surrounding
// blanks removed.
std::optional<std::string_view> header_value(std::string_view head, std::string_view name) {
  bool first_line = true;
  while (!head.empty()) {
    const size_t lf = head.find('\n');
    std::string_view line = head.substr(0, lf);
    head.remove_prefix(lf == std::string_view::npos ? head.size() : lf + 1);
    if (std::exchange(first_line, false)) continue;  // the status line
    if (line.ends_with('\r')) line.remove_suffix(1);
    const size_t colon = line.find(':');
    if (colon == std::string_view::npos) continue;
    // Names compare case-insensitively and the first match wins, so a repeated header keeps its
    // first value.
    if (base::ascii_lowercase(trim_blanks(line.substr(0, colon))) == name) {
      return trim_blanks(line.substr(colon + 1));
    }
  }
  return std::nullopt;
}

bool is_event_stream(std::optional<std::string_view> content_type) {
  if (!content_type) return false;
  // Parameters after ';', such as a charset, are ignored and the media type compares
  // case-insensitively.
  const std::string_view media_type = trim_blanks(content_type->substr(0, content_type->find(';')));
  return base::ascii_lowercase(media_type) == "text/event-stream";
}

std::optional<size_t> parse_length(std::string_view text) {
  size_t value = 0;
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, value, 10);
  // Only plain decimal digits count; an empty, signed, overflowing or trailing-text value gives
  // nothing.
  if (text.empty() || ec != std::errc() || ptr != end || text.front() == '-') return std::nullopt;
  return value;
}

// A bodiless observer for answers read in one piece.
class DroppingObserver final : public AnswerObserver {
 public:
  // Both callbacks do nothing, so parse_http_response keeps only what finish returns.
  void on_head(const ResponseHead&) override {}
  void on_event(std::string_view) override {}
};

}  // namespace

Result<ResponseHead> parse_response_head(std::string_view raw_head) {
  // The word and white-space scans need valid UTF-8, so the head is converted lossily first.
  const std::string head = base::to_utf8_lossy(raw_head);
  // The status is the second word, after the protocol version; a missing word or one
  // parse_u16_decimal rejects fails the whole head.
  const std::optional<std::string_view> status_word = nth_word(head, 1);
  const std::optional<uint16_t> status =
      status_word ? parse_u16_decimal(*status_word) : std::nullopt;
  if (!status) return fail("bad status");
  ResponseHead parsed;
  parsed.status = *status;
  parsed.chunked = head_says_chunked(head);
  parsed.event_stream = is_event_stream(header_value(head, "content-type"));
  if (auto session = header_value(head, "mcp-session-id")) {
    parsed.session_id = std::string(*session);
  }
  if (auto length = header_value(head, "content-length")) {
    // An unparsable Content-Length leaves the field empty, so the body is then not cut to any
    // length.
    parsed.content_length = parse_length(*length);
  }
  return parsed;
}

void ChunkedDecoder::feed(std::string_view bytes,
                          const std::function<void(std::string_view)>& sink) {
  // State, the remaining count and a partial size line persist between calls, so a chunk boundary
  // may fall anywhere between feeds.
  while (!bytes.empty() && state_ != State::kFinished) {
    switch (state_) {
      case State::kSizeLine: {
        // The line ends at the first CR LF; a lone LF belongs to it.
        const size_t lf = bytes.find('\n');
        const size_t take = lf == std::string_view::npos ? bytes.size() : lf + 1;
        size_line_.append(bytes.substr(0, take));
        bytes.remove_prefix(take);
        // Without CR LF at its end, the partial line waits in size_line_ for the next feed.
        if (!size_line_.ends_with(kLineEnd)) break;
        size_line_.resize(size_line_.size() - kLineEnd.size());
        const std::optional<size_t> size = parse_chunk_size(size_line_);
        size_line_.clear();
        // An unparsable size ends decoding just as the final zero-size chunk does; trailers and
        // any later bytes are ignored.
        if (!size || *size == 0) {
          state_ = State::kFinished;
        } else {
          remaining_ = *size;
          state_ = State::kData;
        }
        break;
      }
      case State::kData: {
        // Example: with 10 bytes remaining and 4 given, 4 go to sink and 6 wait for the next feed.
        const size_t take = std::min(remaining_, bytes.size());
        sink(bytes.substr(0, take));
        bytes.remove_prefix(take);
        remaining_ -= take;
        if (remaining_ == 0) {
          // The two bytes after chunk data are skipped without checking that they are CR LF.
          remaining_ = kLineEnd.size();
          state_ = State::kDataEnd;
        }
        break;
      }
      case State::kDataEnd: {
        const size_t skip = std::min(remaining_, bytes.size());
        bytes.remove_prefix(skip);
        remaining_ -= skip;
        if (remaining_ == 0) state_ = State::kSizeLine;
        break;
      }
      case State::kFinished:
        break;
    }
  }
}

// A truncated body yields the data that arrived; bytes after the last chunk are dropped.
std::string decode_chunked_body(std::string_view body) {
  ChunkedDecoder decoder;
  std::string decoded;
  decoder.feed(body, decoded);
  return decoded;
}

ResponseReader::ResponseReader(AnswerObserver& observer)
    : observer_(observer),
      events_([this](std::string_view data) {
        // Event data that is not valid UTF-8 is converted lossily before the observer sees it.
        if (is_valid_utf8_fast(data)) return observer_.on_event(data);
        observer_.on_event(base::to_utf8_lossy(data));
      }) {}

Result<void> ResponseReader::feed(std::string_view bytes) {
  if (head_) {
    take_body(bytes);
    return {};
  }
  // The end of the head may straddle the previous bytes and these.
  size_t search_from = received_.size() < 3 ? 0 : received_.size() - 3;
  received_.append(bytes);
  for (;;) {
    const size_t head_end = received_.find(kHeadEnd, search_from);
    if (head_end == std::string::npos) return {};
    auto head = parse_response_head(std::string_view(received_).substr(0, head_end));
    if (!head) return fail(std::move(head.error()));
    received_.erase(0, head_end + kHeadEnd.size());
    // Searching restarts at the start of the bytes left, which may already hold the final head.
    if (head->status >= 100 && head->status < 200) {
      // An interim answer has no body; the real one follows.
      search_from = 0;
      continue;
    }
    head_ = std::move(*head);
    break;
  }
  // Bytes after the head belong to the body and go through take_body only after the observer has
  // seen the head.
  const std::string rest = std::exchange(received_, std::string());
  if (!head_->chunked && !head_->event_stream && head_->content_length) {
    // Reserved only for a plain body of known length, and capped at kMaxReservedBody.
    body_.reserve(std::min(*head_->content_length, kMaxReservedBody));
  }
  observer_.on_head(*head_);
  take_body(rest);
  return {};
}

bool ResponseReader::body_ended() const {
  // A body with neither chunking nor a length never counts as ended here; it ends with the
  // connection.
  if (!head_) return false;
  if (head_->chunked) return chunks_.finished();
  return head_->content_length && body_received_ >= *head_->content_length;
}

void ResponseReader::take_body(std::string_view bytes) {
  if (head_->chunked) {
    chunks_.feed(bytes, [this](std::string_view data) { take_body_data(data); });
    return;
  }
  if (head_->content_length) {
    const size_t length = *head_->content_length;
    // Bytes past Content-Length are dropped; example: length 10 with 8 received keeps 2 of 5 new
    // bytes.
    bytes = bytes.substr(0, length - std::min(body_received_, length));
  }
  take_body_data(bytes);
}

void ResponseReader::take_body_data(std::string_view data) {
  body_received_ += data.size();
  if (head_->event_stream) {
    events_.feed(data);
  } else {
    body_.append(data);
  }
}

NetResult<HttpResponse> ResponseReader::finish(std::optional<NetFailure> failure) {
  // Without a head there is nothing to report: the passed failure wins, otherwise "bad response".
  if (!head_) return failure ? Unexpected<NetFailure>(std::move(*failure)) : net_failure("bad response");
  const bool framed = head_->chunked || head_->content_length;
  // A framed event stream that closed before its end is reported as "stream ended early"; an
  // unframed stream ends with the connection and is not checked.
  if (!failure && head_->event_stream && framed && !body_ended()) {
    failure = NetFailure{NetFailure::Kind::kOther, "stream ended early"};
  }
  if (!is_valid_utf8_fast(body_.view())) body_ = ByteBuffer(base::to_utf8_lossy(body_.view()));
  return HttpResponse{*head_, std::move(body_), std::move(failure),
                      events_.last_event_id(), events_.retry_ms()};
}

// Everything is fed at once; input whose head never ends gets "bad response" from finish.
NetResult<HttpResponse> parse_http_response(std::string_view raw) {
  DroppingObserver observer;
  ResponseReader reader(observer);
  if (auto fed = reader.feed(raw); !fed) return net_failure(std::move(fed.error()));
  return reader.finish();
}

}  // namespace mcp_bridge
