#include "mcp_bridge/http_response.h"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <charconv>
#include <optional>

#include "base/text.h"
#include "mcp_bridge/decimal.h"

namespace mcp_bridge {
namespace {

constexpr std::string_view kHeadEnd = "\r\n\r\n";
constexpr std::string_view kLineEnd = "\r\n";

// Position just past the code point at `i` and whether it is Unicode white
// space. `text` is valid UTF-8.
std::pair<size_t, bool> next_code_point(std::string_view text, size_t i) {
  const auto* p = reinterpret_cast<const uint8_t*>(text.data());
  auto at = static_cast<int32_t>(i);
  UChar32 c;
  U8_NEXT(p, at, static_cast<int32_t>(text.size()), c);
  return {static_cast<size_t>(at), c >= 0 && u_isUWhiteSpace(c)};
}

// The `index`-th (from 0) run of non-white-space in `text`, or nothing.
// `text` is valid UTF-8.
std::optional<std::string_view> nth_word(std::string_view text, size_t index) {
  size_t word = 0;
  size_t i = 0;
  while (i < text.size()) {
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
    if (word++ == index) return text.substr(start, i - start);
  }
  return std::nullopt;
}

bool is_chunked_header(std::string_view line) {
  if (line.ends_with('\r')) line.remove_suffix(1);
  std::string folded;
  for (const char c : line) {
    if (c == ' ') continue;
    folded += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
  }
  return folded == "transfer-encoding:chunked";
}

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
  line = line.substr(0, line.find(';'));
  if (!base::is_valid_utf8(line)) return std::nullopt;
  line = base::trim_unicode_whitespace(line);
  if (line.starts_with('+')) line.remove_prefix(1);
  size_t size = 0;
  const char* end = line.data() + line.size();
  auto [ptr, ec] = std::from_chars(line.data(), end, size, 16);
  if (ec != std::errc() || ptr != end) return std::nullopt;
  return size;
}

}  // namespace

std::string decode_chunked_body(std::string_view body) {
  std::string decoded;
  while (body.size() >= 2) {
    const size_t line_end = body.find(kLineEnd);
    if (line_end == std::string_view::npos) break;
    const std::optional<size_t> size = parse_chunk_size(body.substr(0, line_end));
    if (!size || *size == 0) break;
    body.remove_prefix(line_end + kLineEnd.size());
    const size_t take = std::min(*size, body.size());
    decoded.append(body.substr(0, take));
    body.remove_prefix(std::min(take + kLineEnd.size(), body.size()));
  }
  return decoded;
}

Result<HttpResponse> parse_http_response(std::string_view raw) {
  const size_t head_end = raw.find(kHeadEnd);
  if (head_end == std::string_view::npos) return fail("bad response");
  const std::string head = base::to_utf8_lossy(raw.substr(0, head_end));
  const std::string_view body = raw.substr(head_end + kHeadEnd.size());

  const std::optional<std::string_view> status_word = nth_word(head, 1);
  const std::optional<uint16_t> status =
      status_word ? parse_u16_decimal(*status_word) : std::nullopt;
  if (!status) return fail("bad status");

  if (head_says_chunked(head)) {
    return HttpResponse{*status, base::to_utf8_lossy(decode_chunked_body(body))};
  }
  return HttpResponse{*status, base::to_utf8_lossy(body)};
}

}  // namespace mcp_bridge
