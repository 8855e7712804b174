#include "vault/entry_fast_reader.h"

#include <cstdint>
#include <cstring>
#include <string_view>

#include "base/text.h"
#include "vault/entry_members.h"

namespace vault {
namespace {

constexpr unsigned kRequiredEntryMembers = members::required_bits(members::kEntry);
constexpr unsigned kRequiredFieldMembers = members::required_bits(members::kField);

// The index of the member called `key`, or N.
template <class Member, std::size_t N>
std::size_t find_member(const std::array<Member, N>& list, std::string_view key) {
  std::size_t i = 0;
  while (i < N && list[i].name != key) ++i;
  return i;
}

// Whether any byte of `word` is a quotation mark, a backslash or a control
// character (below 0x20). Exact as a yes/no answer.
constexpr bool has_special_byte(std::uint64_t word) {
  constexpr std::uint64_t kOnes = 0x0101010101010101ULL;
  constexpr std::uint64_t kHigh = 0x8080808080808080ULL;
  const std::uint64_t quote = word ^ (kOnes * '"');
  const std::uint64_t backslash = word ^ (kOnes * '\\');
  const std::uint64_t zero_quote = (quote - kOnes) & ~quote;
  const std::uint64_t zero_backslash = (backslash - kOnes) & ~backslash;
  const std::uint64_t control = (word - kOnes * 0x20) & ~word;
  return ((zero_quote | zero_backslash | control) & kHigh) != 0;
}

bool is_special(char c) { return c == '"' || c == '\\' || static_cast<unsigned char>(c) < 0x20; }

// The first special byte in [p, end), or `end`: string content up to there
// is copied as is. Eight bytes at a time, with local pointers (a char store
// could alias a member).
const char* plain_run_end(const char* p, const char* end) {
  while (end - p >= 8) {
    std::uint64_t word;
    std::memcpy(&word, p, 8);
    if (has_special_byte(word)) break;
    p += 8;
  }
  while (p < end && !is_special(*p)) ++p;
  return p;
}

// True when no byte has its high bit set, eight bytes at a time.
bool is_ascii(std::string_view text) {
  std::size_t i = 0;
  std::uint64_t any = 0;
  for (; i + 8 <= text.size(); i += 8) {
    std::uint64_t word;
    std::memcpy(&word, text.data() + i, 8);
    any |= word;
  }
  for (; i < text.size(); ++i) any |= static_cast<unsigned char>(text[i]);
  return (any & 0x8080808080808080ULL) == 0;
}

class Reader {
 public:
  explicit Reader(std::string_view text) : p_(text.data()), end_(text.data() + text.size()) {}

  // Reads one entry into `full`, or, when it is null, what the summary
  // shows into `summary`; the other members are only checked.
  bool entry(VaultEntry* full, VaultEntrySummary* summary) {
    unsigned seen = 0;
    const bool ok = object([&](std::string_view key) {
      const std::size_t i = find_member(members::kEntry, key);
      if (i == members::kEntry.size()) return false;
      const members::EntryMember& m = members::kEntry[i];
      bool read = false;
      switch (m.type) {
        case members::Type::kText:
          read = string(full != nullptr            ? &(full->*m.text)
                        : m.summary_text != nullptr ? &(summary->*m.summary_text)
                                                    : nullptr);
          break;
        case members::Type::kFields:
          read = fields(full != nullptr ? &(full->*m.fields) : nullptr,
                        full == nullptr ? &summary->field_labels : nullptr);
          break;
        case members::Type::kTextList:
          read = strings(full != nullptr ? &(full->*m.list) : nullptr);
          break;
      }
      const unsigned bit = 1u << i;
      if (!read || (seen & bit) != 0) return false;
      seen |= bit;
      return true;
    });
    if (!ok || (seen & kRequiredEntryMembers) != kRequiredEntryMembers) return false;
    skip_space();
    return p_ == end_;
  }

 private:
  void skip_space() {
    while (p_ < end_ && (*p_ == ' ' || *p_ == '\n' || *p_ == '\r' || *p_ == '\t')) ++p_;
  }

  bool take(char c) {
    skip_space();
    if (p_ == end_ || *p_ != c) return false;
    ++p_;
    return true;
  }

  // {"key": <member>, ...}; `member(key)` reads the value after the colon.
  template <class F>
  bool object(F&& member) {
    if (!take('{')) return false;
    if (take('}')) return true;
    do {
      std::string_view key;
      if (!plain_key(key) || !take(':') || !member(key)) return false;
    } while (take(','));
    return take('}');
  }

  // [<element>, ...]
  template <class F>
  bool array(F&& element) {
    if (!take('[')) return false;
    if (take(']')) return true;
    do {
      if (!element()) return false;
    } while (take(','));
    return take(']');
  }

  // A key without escapes, as a view into the text.
  bool plain_key(std::string_view& key) {
    if (!take('"')) return false;
    const char* start = p_;
    while (p_ < end_ && *p_ != '"' && *p_ != '\\') ++p_;
    if (p_ == end_ || *p_ != '"') return false;
    key = std::string_view(start, static_cast<std::size_t>(p_ - start));
    ++p_;
    return true;
  }

  // Reads a string into `*out`, or only checks it when `out` is null.
  bool string(std::string* out) {
    if (!take('"')) return false;
    std::string scratch;
    std::string& text = out != nullptr ? *out : scratch;
    text.clear();
    for (;;) {
      const char* start = p_;
      p_ = plain_run_end(p_, end_);
      if (out != nullptr) text.append(start, static_cast<std::size_t>(p_ - start));
      if (p_ == end_ || static_cast<unsigned char>(*p_) < 0x20) return false;
      if (*p_++ == '"') return true;
      if (!escape(text)) return false;
    }
  }

  bool escape(std::string& out) {
    if (p_ == end_) return false;
    switch (*p_++) {
      case '"': out += '"'; return true;
      case '\\': out += '\\'; return true;
      case '/': out += '/'; return true;
      case 'b': out += '\b'; return true;
      case 'f': out += '\f'; return true;
      case 'n': out += '\n'; return true;
      case 'r': out += '\r'; return true;
      case 't': out += '\t'; return true;
      case 'u': return unicode_escape(out);
      default: return false;
    }
  }

  bool hex4(std::uint32_t& value) {
    if (end_ - p_ < 4) return false;
    value = 0;
    for (int i = 0; i < 4; ++i) {
      const int digit = base::ascii_hex_value(*p_++);
      if (digit < 0) return false;
      value = value << 4 | static_cast<std::uint32_t>(digit);
    }
    return true;
  }

  // After "\u": one code point, or a surrogate pair written as two escapes.
  bool unicode_escape(std::string& out) {
    std::uint32_t c = 0;
    if (!hex4(c)) return false;
    if (c >= 0xDC00 && c <= 0xDFFF) return false;
    if (c >= 0xD800 && c <= 0xDBFF) {
      std::uint32_t low = 0;
      if (end_ - p_ < 2 || p_[0] != '\\' || p_[1] != 'u') return false;
      p_ += 2;
      if (!hex4(low) || low < 0xDC00 || low > 0xDFFF) return false;
      c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
    }
    base::append_utf8(out, c);
    return true;
  }

  bool strings(std::vector<std::string>* out) {
    if (out == nullptr) return array([&] { return string(nullptr); });
    out->clear();
    return array([&] { return string(&out->emplace_back()); });
  }

  // One field into `out`; or, when `out` is null, only its label into `label`
  // (when not null).
  bool field(VaultField* out, std::string* label) {
    unsigned seen = 0;
    const bool ok = object([&](std::string_view key) {
      const std::size_t i = find_member(members::kField, key);
      if (i == members::kField.size()) return false;
      const members::FieldMember& m = members::kField[i];
      const bool read = string(out != nullptr ? &(out->*m.text) : m.summary ? label : nullptr);
      const unsigned bit = 1u << i;
      if (!read || (seen & bit) != 0) return false;
      seen |= bit;
      return true;
    });
    if (!ok || (seen & kRequiredFieldMembers) != kRequiredFieldMembers) return false;
    if (out != nullptr) {
      for (std::size_t i = 0; i < members::kField.size(); ++i) {
        if ((seen & (1u << i)) == 0) out->*members::kField[i].text = std::string(members::kField[i].when_absent);
      }
    }
    return true;
  }

  bool fields(std::vector<VaultField>* out, std::vector<std::string>* labels) {
    if (out != nullptr) {
      out->clear();
      return array([&] { return field(&out->emplace_back(), nullptr); });
    }
    if (labels != nullptr) labels->clear();
    return array([&] { return field(nullptr, labels ? &labels->emplace_back() : nullptr); });
  }

  const char* p_;
  const char* end_;
};

}  // namespace

// The full reader refuses text that is not UTF-8; so must this one.
bool is_utf8(std::string_view text) { return is_ascii(text) || base::is_valid_utf8(text); }

bool read_entry_fast(std::string_view text, VaultEntry& out) {
  if (!is_utf8(text)) return false;
  out = VaultEntry{};
  return Reader(text).entry(&out, nullptr);
}

bool read_summary_fast(std::string_view text, VaultEntrySummary& out) {
  if (!is_utf8(text)) return false;
  // Cleared member by member, not reassigned: a caller that reads many rows
  // into one summary keeps its texts' storage from row to row.
  out.id.clear();
  out.title.clear();
  out.site_url.clear();
  out.field_labels.clear();
  out.updated_at.clear();
  const bool ok = Reader(text).entry(nullptr, &out);
  out.field_count = out.field_labels.size();
  return ok;
}

}  // namespace vault
