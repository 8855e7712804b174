#include "vault/entry_fast_reader.h"

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "base/text.h"
#include "vault/entry_members.h"

namespace vault {
namespace {

constexpr unsigned kRequiredEntryMembers = members::required_bits(members::kEntry);
constexpr unsigned kRequiredFieldMembers = members::required_bits(members::kField);

// a == b for the short member names, without a library call.
bool same(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (a[i] != b[i]) return false;
  }
  return true;
}

// The index of the member called `key`, or N. Stored entries list their
// members in declared order, so the one after the last found is tried first.
template <class Member, std::size_t N>
std::size_t find_member(const std::array<Member, N>& list, std::string_view key, std::size_t hint) {
  if (hint < N && same(list[hint].name, key)) return hint;
  std::size_t i = 0;
  while (i < N && !same(list[i].name, key)) ++i;
  return i;
}

// Bytes that end a run of string content copied as is: the quotation mark,
// the backslash and the control characters (below 0x20).
constexpr std::array<bool, 256> kSpecialByte = [] {
  std::array<bool, 256> table{};
  for (std::size_t c = 0; c < 0x20; ++c) table[c] = true;
  table['"'] = true;
  table['\\'] = true;
  return table;
}();

bool is_special(char c) { return kSpecialByte[static_cast<unsigned char>(c)]; }

// The first special byte in [p, end), or `end`: string content up to there
// is copied as is. A plain table look-up per byte: stored texts are short
// runs between quotes, where it measured faster than the SSE2 and eight-byte
// word scans it replaced (about 110 against 550 and 190 us per 1000 stored
// entries, g++ 12 -O2).
[[gnu::always_inline]] inline const char* plain_run_end(const char* p, const char* end) {
  return std::find_if(p, end, is_special);
}

// True when no byte has its high bit set, sixteen or eight bytes at a time.
// Kept by hand: over whole stored entries it measured 6 to 9 times faster
// than std::all_of (about 11 against 70 to 100 us per 1000 entries).
bool is_ascii(std::string_view text) {
  std::size_t i = 0;
#ifdef __SSE2__
  __m128i any16 = _mm_setzero_si128();
  for (; i + 16 <= text.size(); i += 16) {
    any16 = _mm_or_si128(any16, _mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + i)));
  }
  if (_mm_movemask_epi8(any16) != 0) return false;
#endif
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

  // Reads one entry into `full`, or, when it is null, its view into `view`;
  // the other members are only checked.
  bool entry(VaultEntry* full, EntryView* view) {
    unsigned seen = 0;
    std::size_t next = 0;
    const bool ok = object([&](std::string_view key) {
      const std::size_t i = find_member(members::kEntry, key, next);
      if (i == members::kEntry.size()) return false;
      next = i + 1;
      const members::EntryMember& m = members::kEntry[i];
      bool read = false;
      switch (m.type) {
        case members::Type::kText:
          read = full != nullptr ? string(full->*m.text)
                                 : text_view(m.view_text != nullptr ? &(view->*m.view_text) : nullptr);
          break;
        case members::Type::kFields:
          read = full != nullptr ? fields(full->*m.fields) : field_labels(view->field_labels);
          break;
        case members::Type::kTextList:
          read = full != nullptr ? strings(full->*m.list)
                                 : text_views(m.view_list != nullptr ? &(view->*m.view_list) : nullptr);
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

  // Reads the entry into `view` when the text is exactly in the stored form
  // encode_entry writes: every member in declared order, each field with its
  // four members, no white space. False for anything else, which entry()
  // then reads: the texts are checked alike, so whatever this takes, entry()
  // takes too, with the same view.
  bool stored_form(EntryView& view) {
    char before = '{';
    for (const members::EntryMember& m : members::kEntry) {
      if (!stored_key(before, m.name)) return false;
      before = ',';
      bool read = false;
      switch (m.type) {
        case members::Type::kText:
          read = stored_text(m.view_text != nullptr ? &(view.*m.view_text) : nullptr);
          break;
        case members::Type::kFields:
          read = literal("[") && stored_fields(view.field_labels);
          break;
        case members::Type::kTextList:
          read = literal("[") && stored_texts(m.view_list != nullptr ? &(view.*m.view_list) : nullptr);
          break;
      }
      if (!read) return false;
    }
    return literal("}") && p_ == end_;
  }

  // Decodes the inside of a checked JSON string (no quotation marks) into
  // `out`.
  static void unescape(std::string_view inside, std::string& out) {
    Reader r(inside);
    out.clear();
    for (;;) {
      const char* start = r.p_;
      r.p_ = plain_run_end(r.p_, r.end_);
      out.append(start, static_cast<std::size_t>(r.p_ - start));
      if (r.p_ == r.end_ || *r.p_ != '\\') return;
      ++r.p_;
      if (!r.escape(&out)) return;
    }
  }

 private:
  // Takes exactly `text`.
  template <std::size_t N>
  bool literal(const char (&text)[N]) {
    constexpr std::size_t kSize = N - 1;
    if (static_cast<std::size_t>(end_ - p_) < kSize) return false;
    // Byte by byte: the compiler unrolls this for the fixed size, where
    // memcmp would be a library call.
    for (std::size_t i = 0; i < kSize; ++i) {
      if (p_[i] != text[i]) return false;
    }
    p_ += kSize;
    return true;
  }

  // `before` (the object's `{` or a `,`), then `"name":`.
  bool stored_key(char before, std::string_view name) {
    const std::size_t size = name.size() + 4;
    if (static_cast<std::size_t>(end_ - p_) < size || p_[0] != before || p_[1] != '"' ||
        !same(std::string_view(p_ + 2, name.size()), name) || p_[size - 2] != '"' || p_[size - 1] != ':') {
      return false;
    }
    p_ += size;
    return true;
  }

  // After "[": the fields of the stored form and "]".
  bool stored_fields(std::vector<EntryText>& labels) {
    labels.clear();
    if (literal("]")) return true;
    do {
      EntryText* label = &labels.emplace_back();
      char before = '{';
      for (const members::FieldMember& m : members::kField) {
        if (!stored_key(before, m.name) || !stored_text(m.viewed ? label : nullptr)) return false;
        before = ',';
      }
      if (!literal("}")) return false;
    } while (literal(","));
    return literal("]");
  }

  // After "[": strings and "]", kept as views in `texts` unless it is null.
  bool stored_texts(std::vector<EntryText>* texts) {
    if (texts != nullptr) texts->clear();
    if (literal("]")) return true;
    do {
      if (!stored_text(texts != nullptr ? &texts->emplace_back() : nullptr)) return false;
    } while (literal(","));
    return literal("]");
  }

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

  // Reads a string into `out`.
  bool string(std::string& out) {
    if (!take('"')) return false;
    out.clear();
    for (;;) {
      const char* start = p_;
      p_ = plain_run_end(p_, end_);
      out.append(start, static_cast<std::size_t>(p_ - start));
      if (p_ == end_ || static_cast<unsigned char>(*p_) < 0x20) return false;
      if (*p_++ == '"') return true;
      if (!escape(&out)) return false;
    }
  }

  // Checks a string and, when `out` is not null, keeps it there as a view.
  bool text_view(EntryText* out) {
    skip_space();
    return stored_text(out);
  }

  // text_view without white space before the string.
  [[gnu::always_inline]] bool stored_text(EntryText* out) {
    if (p_ == end_ || *p_ != '"') return false;
    ++p_;
    const char* start = p_;
    bool escaped = false;
    for (;;) {
      p_ = plain_run_end(p_, end_);
      if (p_ == end_ || static_cast<unsigned char>(*p_) < 0x20) return false;
      if (*p_ == '"') break;
      ++p_;
      if (!escape(nullptr)) return false;
      escaped = true;
    }
    if (out != nullptr) *out = EntryText::from_json(std::string_view(start, static_cast<std::size_t>(p_ - start)), escaped);
    ++p_;
    return true;
  }

  // After a backslash: one escape, appended to `out` unless it is null.
  bool escape(std::string* out) {
    if (p_ == end_) return false;
    char c = 0;
    switch (*p_++) {
      case '"': c = '"'; break;
      case '\\': c = '\\'; break;
      case '/': c = '/'; break;
      case 'b': c = '\b'; break;
      case 'f': c = '\f'; break;
      case 'n': c = '\n'; break;
      case 'r': c = '\r'; break;
      case 't': c = '\t'; break;
      case 'u': return unicode_escape(out);
      default: return false;
    }
    if (out != nullptr) *out += c;
    return true;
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
  bool unicode_escape(std::string* out) {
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
    if (out != nullptr) base::append_utf8(*out, c);
    return true;
  }

  bool strings(std::vector<std::string>& out) {
    out.clear();
    return array([&] { return string(out.emplace_back()); });
  }

  // Checks a list of strings, keeping views in `out` unless it is null.
  bool text_views(std::vector<EntryText>* out) {
    if (out == nullptr) return array([&] { return text_view(nullptr); });
    out->clear();
    return array([&] { return text_view(&out->emplace_back()); });
  }

  // Walks one field object, reading member i with `read(i)`. Fails on an
  // unknown or repeated member; answers which members were there.
  template <class Read>
  bool field_members(unsigned& seen, Read read) {
    seen = 0;
    std::size_t next = 0;
    const bool ok = object([&](std::string_view key) {
      const std::size_t i = find_member(members::kField, key, next);
      if (i == members::kField.size()) return false;
      next = i + 1;
      const unsigned bit = 1u << i;
      if (!read(i) || (seen & bit) != 0) return false;
      seen |= bit;
      return true;
    });
    return ok && (seen & kRequiredFieldMembers) == kRequiredFieldMembers;
  }

  // One field into `out`.
  bool field(VaultField& out) {
    unsigned seen = 0;
    if (!field_members(seen, [&](std::size_t i) { return string(out.*members::kField[i].text); })) return false;
    for (std::size_t i = 0; i < members::kField.size(); ++i) {
      if ((seen & (1u << i)) == 0) out.*members::kField[i].text = std::string(members::kField[i].when_absent);
    }
    return true;
  }

  // One field checked, its label kept as a view in `label`.
  bool field_label(EntryText& label) {
    unsigned seen = 0;
    return field_members(seen, [&](std::size_t i) { return text_view(members::kField[i].viewed ? &label : nullptr); });
  }

  bool fields(std::vector<VaultField>& out) {
    out.clear();
    return array([&] { return field(out.emplace_back()); });
  }

  bool field_labels(std::vector<EntryText>& labels) {
    labels.clear();
    return array([&] { return field_label(labels.emplace_back()); });
  }

  const char* p_;
  const char* end_;
};

}  // namespace

// The full reader refuses text that is not UTF-8; so must this one.
bool is_utf8(std::string_view text) { return is_ascii(text) || base::is_valid_utf8(text); }

void unescape_json_text(std::string_view inside, std::string& out) { Reader::unescape(inside, out); }

bool read_entry_fast(std::string_view text, VaultEntry& out) {
  if (!is_utf8(text)) return false;
  out = VaultEntry{};
  return Reader(text).entry(&out, nullptr);
}

bool read_entry_view(std::string_view text, EntryView& out) {
  if (!is_utf8(text)) return false;
  if (Reader(text).stored_form(out)) return true;
  out.related_urls.clear();  // optional: absent means none
  return Reader(text).entry(nullptr, &out);
}

}  // namespace vault
