#include "mcp_bridge/message_outline.h"

#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "mcp_bridge/jsonrpc.h"

namespace mcp_bridge {
namespace {

#if defined(__SSE2__)
struct Masks {
  uint64_t quote = 0;
  uint64_t backslash = 0;
  uint64_t control = 0;  // bytes below 0x20
};

// One bit per byte of the 64 at `p`.
Masks masks_of(const char* p) {
  const __m128i quote = _mm_set1_epi8('"');
  const __m128i backslash = _mm_set1_epi8('\\');
  const __m128i space = _mm_set1_epi8(0x20);
  Masks m;
  for (int part = 0; part < 4; ++part) {
    const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * part));
    const auto bits = [](__m128i v) {
      return static_cast<uint64_t>(static_cast<uint32_t>(_mm_movemask_epi8(v)));
    };
    const int shift = 16 * part;
    m.quote |= bits(_mm_cmpeq_epi8(block, quote)) << shift;
    m.backslash |= bits(_mm_cmpeq_epi8(block, backslash)) << shift;
    // Below 0x20: the unsigned minimum with 0x20 is not 0x20.
    m.control |= (bits(_mm_cmpeq_epi8(_mm_min_epu8(block, space), space)) ^ 0xFFFF) << shift;
  }
  return m;
}
#endif

// The bytes escaped by a backslash among the 64 whose backslashes are
// `backslash`: every byte right after an odd-length run of backslashes.
// `carry` says the first byte is escaped by the block before, and is set
// for the next block. Runs are told apart by where they start: adding a
// run's odd start bit to the run carries past its end.
uint64_t escaped_bytes(uint64_t backslash, uint64_t& carry) {
  constexpr uint64_t kEvenBits = 0x5555555555555555ULL;
  backslash &= ~carry;  // an escaped backslash escapes nothing
  const uint64_t follows_backslash = backslash << 1 | carry;
  const uint64_t odd_starts = backslash & ~kEvenBits & ~follows_backslash;
  uint64_t even_sequences = 0;
  carry = __builtin_add_overflow(odd_starts, backslash, &even_sequences) ? 1 : 0;
  const uint64_t invert = even_sequences << 1;
  return (kEvenBits ^ invert) & follows_backslash;
}

class Scanner {
 public:
  explicit Scanner(std::string_view text) : text_(text) {}

  bool at_end() {
    skip_space();
    return pos_ == text_.size();
  }
  bool next_is(char c) {
    skip_space();
    return pos_ < text_.size() && text_[pos_] == c;
  }
  bool take(char c) {
    if (!next_is(c)) return false;
    ++pos_;
    return true;
  }

  // Skips a string starting at the current '"'; false when it never ends or
  // holds a raw control character.
  bool skip_string() {
    size_t at = pos_ + 1;
    const size_t n = text_.size();
#if defined(__SSE2__)
    // Sixty-four bytes at a time, without a step per escape: a bit per quote,
    // backslash and control character; the escaped characters follow from
    // the runs of backslashes (an odd run escapes the byte after it), and
    // the string ends at the first quote that is not escaped.
    uint64_t escape_carry = 0;  // the next block's first byte is escaped
    while (at + 64 <= n) {
      const Masks m = masks_of(text_.data() + at);
      const uint64_t escaped = escaped_bytes(m.backslash, escape_carry);
      const uint64_t quotes = m.quote & ~escaped;
      if (quotes == 0) {
        if (m.control != 0) return false;
        at += 64;
        continue;
      }
      const int end = __builtin_ctzll(quotes);
      // Control characters before the closing quote.
      if ((m.control & ((uint64_t{1} << end) - 1)) != 0) return false;
      pos_ = at + static_cast<size_t>(end) + 1;
      return true;
    }
    if (escape_carry != 0) ++at;
#endif
    while (at < n) {
      const char c = text_[at];
      if (c == '"') {
        pos_ = at + 1;
        return true;
      }
      if (static_cast<unsigned char>(c) < 0x20) return false;
      at += c == '\\' ? 2 : 1;
    }
    return false;
  }

  bool has_line_break() const { return line_break_; }

  // Skips one value of any kind; returns its text, or nothing when it is
  // malformed.
  std::optional<std::string_view> skip_value() {
    skip_space();
    const size_t start = pos_;
    if (pos_ >= text_.size()) return std::nullopt;
    const char first = text_[pos_];
    if (first == '"') {
      if (!skip_string()) return std::nullopt;
    } else if (first == '{' || first == '[') {
      if (!skip_container()) return std::nullopt;
    } else {
      while (pos_ < text_.size() && std::strchr(",}] \t\r\n", text_[pos_]) == nullptr) ++pos_;
      if (pos_ == start) return std::nullopt;
    }
    return text_.substr(start, pos_ - start);
  }

  // Reads the object at the current '{' into `member`.
  bool outline_object(MemberOutline& member) {
    member.is_object = true;
    ++pos_;
    if (take('}')) return true;
    do {
      if (!next_is('"')) return false;
      const size_t key_start = pos_;
      if (!skip_string()) return false;
      const std::optional<std::string> key = key_text(text_.substr(key_start, pos_ - key_start));
      if (!key || !take(':')) return false;
      const std::optional<std::string_view> value = skip_value();
      if (!value) return false;
      if (*key == "id") {
        member.id = *value;
      } else if (*key == "method") {
        member.has_method = true;
      } else if (*key == "result" || *key == "error") {
        member.has_result_or_error = true;
      }
    } while (take(','));
    return take('}');
  }

 private:
  void skip_space() {
    while (pos_ < text_.size()) {
      const char c = text_[pos_];
      if (c == '\r' || c == '\n') {
        line_break_ = true;
      } else if (c != ' ' && c != '\t') {
        return;
      }
      ++pos_;
    }
  }

  // Brackets are counted outside strings; their kinds are not matched.
  bool skip_container() {
    size_t depth = 0;
    while (pos_ < text_.size()) {
      const char c = text_[pos_];
      if (c == '"') {
        if (!skip_string()) return false;
        continue;
      }
      ++pos_;
      if (c == '\r' || c == '\n') {
        line_break_ = true;
      } else if (c == '{' || c == '[') {
        ++depth;
      } else if ((c == '}' || c == ']') && --depth == 0) {
        return true;
      }
    }
    return false;
  }

  // A key as text; one with escapes goes through the JSON parser.
  static std::optional<std::string> key_text(std::string_view quoted) {
    if (quoted.find('\\') == std::string_view::npos) {
      return std::string(quoted.substr(1, quoted.size() - 2));
    }
    const std::optional<nlohmann::json> parsed = parse_message(quoted);
    if (!parsed || !parsed->is_string()) return std::nullopt;
    return parsed->get<std::string>();
  }

  std::string_view text_;
  size_t pos_ = 0;
  bool line_break_ = false;
};

}  // namespace

std::optional<MessageOutline> outline_message(std::string_view text) {
  Scanner scanner(text);
  std::vector<MemberOutline> members;
  if (scanner.next_is('{')) {
    MemberOutline& member = members.emplace_back();
    if (!scanner.outline_object(member)) return std::nullopt;
  } else if (scanner.take('[')) {
    if (!scanner.take(']')) {
      do {
        MemberOutline& member = members.emplace_back();
        if (scanner.next_is('{')) {
          if (!scanner.outline_object(member)) return std::nullopt;
        } else if (!scanner.skip_value()) {
          return std::nullopt;
        }
      } while (scanner.take(','));
      if (!scanner.take(']')) return std::nullopt;
    }
  } else {
    return std::nullopt;
  }
  if (!scanner.at_end()) return std::nullopt;
  return MessageOutline{std::move(members), scanner.has_line_break()};
}

}  // namespace mcp_bridge
