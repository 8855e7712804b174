#include "rpc/json_reader.h"

#include <fmt/format.h>

#include <iterator>
#include <optional>

#include "base/text.h"

namespace rpc {

std::string SourceMap::position(std::size_t offset) const {
  std::size_t line = 1;
  std::size_t column = 0;
  for (std::size_t i = 0; i < offset && i < text_.size(); ++i) {
    if (text_[i] == '\n') {
      ++line;
      column = 0;
    } else {
      ++column;
    }
  }
  return fmt::format(" at line {} column {}", line, column);
}

namespace {

const void* identity(const Value& v) {
  if (v.is_object()) return &v.get_ref<const Value::object_t&>();
  if (v.is_array()) return &v.get_ref<const Value::array_t&>();
  return nullptr;
}

}  // namespace

std::size_t SourceMap::end_of(const Value& v) const {
  const void* id = identity(v);
  for (const auto& [object, end] : ends_) {
    if (object == id) return end;
  }
  return text_.size();
}

const std::size_t* SourceMap::duplicate(const Value& v, std::string_view key) const {
  const void* id = identity(v);
  for (const Duplicate& d : duplicates_) {
    if (d.object == id && d.key == key) return &d.offset;
  }
  return nullptr;
}

namespace {

// A character iterator that publishes how far the parser has read, so that
// errors found while building the value can name their position.
class CountingIterator {
 public:
  using iterator_category = std::input_iterator_tag;
  using value_type = char;
  using difference_type = std::ptrdiff_t;
  using pointer = const char*;
  using reference = const char&;

  CountingIterator(const char* p, const char** cursor) : p_(p), cursor_(cursor) {}
  reference operator*() const { return *p_; }
  CountingIterator& operator++() {
    *cursor_ = ++p_;
    return *this;
  }
  CountingIterator operator++(int) {
    CountingIterator old = *this;
    ++*this;
    return old;
  }
  bool operator==(const CountingIterator& o) const { return p_ == o.p_; }
  bool operator!=(const CountingIterator& o) const { return p_ != o.p_; }

 private:
  const char* p_;
  const char** cursor_;
};

// nlohmann's messages read "[json.exception.parse_error.101] parse error at
// line 1, column 2: syntax error while parsing value - invalid literal; last
// read: 'tru'" or "[json.exception.out_of_range.406] number overflow parsing
// '1e999'". Keep the reason, without the text the reader stopped at: a line
// may carry a password, and the shell may log our errors.
std::string reason_of(const nlohmann::detail::exception& ex, const std::string& token) {
  std::string_view what = ex.what();
  if (what.starts_with("[json.exception.")) {
    if (const auto end = what.find("] "); end != std::string_view::npos) what.remove_prefix(end + 2);
  }
  if (what.starts_with("parse error")) {
    if (const auto colon = what.find(": "); colon != std::string_view::npos) what.remove_prefix(colon + 2);
  }
  if (what.find("; expected end of input") != std::string_view::npos) return "trailing characters";
  std::string reason(what);
  for (const std::string_view lead : {"; last read: ", " parsing "}) {
    const std::string quoted = std::string(lead) + "'" + token + "'";
    if (const auto at = reason.rfind(quoted); at != std::string::npos) reason.erase(at, quoted.size());
  }
  return reason;
}

// The reader takes a raw NUL byte for the end of its input. Outside a string
// it is as invalid as any other raw control character there.
constexpr std::string_view kNulAsEnd = "unexpected end of input";
constexpr std::string_view kRawControl = "invalid literal";

}  // namespace

// Builds the DOM from parser events, tracking depth, container ends and
// repeated keys.
class DomBuilder {
 public:
  using number_integer_t = Value::number_integer_t;
  using number_unsigned_t = Value::number_unsigned_t;
  using number_float_t = Value::number_float_t;
  using string_t = Value::string_t;
  using binary_t = Value::binary_t;

  DomBuilder(Document& doc, const char* begin, const char** cursor)
      : doc_(doc), begin_(begin), cursor_(cursor), budget_(kBudgetPerByte * doc.source.text_.size() + kBudgetBase) {}

  bool null() { return put(nullptr); }
  bool boolean(bool b) { return put(b); }
  bool number_integer(number_integer_t v) { return put(v); }
  bool number_unsigned(number_unsigned_t v) { return put(v); }
  bool number_float(number_float_t v, const string_t&) { return put(v); }
  bool string(string_t& s) {
    if (!spend(kStringCost + s.size())) return false;
    return put(std::move(s));
  }
  bool binary(binary_t&) { return fail_with("binary values are not JSON"); }

  bool start_object(std::size_t) { return open(Value::object()); }
  bool start_array(std::size_t) { return open(Value::array()); }
  bool end_object() { return close(); }
  bool end_array() { return close(); }

  bool key(string_t& k) {
    if (!spend(kMemberCost + k.size())) return false;
    Value& object = *stack_.back();
    if (object.contains(k)) {
      doc_.source.duplicates_.push_back({identity(object), k, offset()});
    }
    key_ = std::move(k);
    return true;
  }

  bool parse_error(std::size_t position, const std::string& token, const nlohmann::detail::exception& ex) {
    if (!error_.empty()) return false;
    std::string reason = reason_of(ex, token);
    const std::string_view text = doc_.source.text_;
    if (position >= 1 && position <= text.size() && text[position - 1] == '\0') {
      if (const auto at = reason.find(kNulAsEnd); at != std::string::npos) {
        reason.replace(at, kNulAsEnd.size(), kRawControl);
      }
    }
    error_ = reason + doc_.source.position(position);
    return false;
  }

  const std::string& error() const { return error_; }

 private:
  std::size_t offset() const { return static_cast<std::size_t>(*cursor_ - begin_); }

  bool fail_with(std::string_view reason) {
    if (error_.empty()) error_ = std::string(reason) + doc_.source.position(offset());
    return false;
  }

  Value* place(Value&& v) {
    if (stack_.empty()) {
      doc_.value = std::move(v);
      return &doc_.value;
    }
    Value& parent = *stack_.back();
    if (parent.is_array()) {
      parent.push_back(std::move(v));
      return &parent.back();
    }
    Value& slot = parent[key_];
    slot = std::move(v);
    return &slot;
  }

  bool put(Value&& v) {
    if (!spend(kValueCost)) return false;
    place(std::move(v));
    return true;
  }

  // Counts what the tree is about to cost; false, with the error set, when
  // that passes the document's budget.
  bool spend(std::size_t bytes) {
    spent_ += bytes;
    if (spent_ <= budget_) return true;
    return fail_with("document too large for its size");
  }

  bool open(Value&& container) {
    if (stack_.size() >= kMaxJsonDepth) return fail_with("recursion limit exceeded");
    if (!spend(kValueCost + kContainerCost)) return false;
    stack_.push_back(place(std::move(container)));
    return true;
  }

  bool close() {
    doc_.source.ends_.emplace_back(identity(*stack_.back()), offset());
    stack_.pop_back();
    return true;
  }

  Document& doc_;
  const char* begin_;
  const char** cursor_;
  // What the tree costs, roughly as the allocator sees it: a value slot
  // (twice, for a vector's spare room), a container's own allocation and
  // its recorded end, an object member's tree node, a string's heap block.
  // Without a budget a line of empty arrays cost 35 to 40 times its size.
  static constexpr std::size_t kValueCost = 32;
  static constexpr std::size_t kContainerCost = 64;
  static constexpr std::size_t kMemberCost = 96;
  static constexpr std::size_t kStringCost = 32;
  static constexpr std::size_t kBudgetPerByte = 24;
  static constexpr std::size_t kBudgetBase = std::size_t{1} << 20;

  std::vector<Value*> stack_;
  std::string key_;
  std::string error_;
  std::size_t budget_;
  std::size_t spent_ = 0;
};

namespace {

// The value of the four hex digits at `p`, or -1.
int hex4(std::string_view p) {
  if (p.size() < 4) return -1;
  int value = 0;
  for (int i = 0; i < 4; ++i) {
    const int digit = base::ascii_hex_value(p[static_cast<std::size_t>(i)]);
    if (digit < 0) return -1;
    value = value * 16 + digit;
  }
  return value;
}

bool is_high_surrogate(int u) { return u >= 0xD800 && u <= 0xDBFF; }
bool is_low_surrogate(int u) { return u >= 0xDC00 && u <= 0xDFFF; }

// `text` with every escape of a lone UTF-16 surrogate (a high one not
// followed by the escape of a low one, or a low one on its own) replaced by
// \ufffd, as browsers decode such text; nothing when there is none. The
// length and every other byte stay, so positions still point into `text`.
// A backslash outside a string is a syntax error anyway, so escapes are
// found without tracking where strings begin and end.
std::optional<std::string> replace_lone_surrogates(std::string_view text) {
  std::optional<std::string> fixed;
  for (std::size_t i = text.find('\\'); i != std::string_view::npos && i + 1 < text.size();
       i = text.find('\\', i)) {
    if (text[i + 1] != 'u') {
      i += 2;
      continue;
    }
    const int unit = hex4(text.substr(i + 2));
    if (unit < 0) break;  // a syntax error the reader reports
    if (is_high_surrogate(unit) && text.substr(i + 6, 2) == "\\u" && is_low_surrogate(hex4(text.substr(i + 8)))) {
      i += 12;
      continue;
    }
    if (is_high_surrogate(unit) || is_low_surrogate(unit)) {
      if (!fixed) fixed.emplace(text);
      fixed->replace(i + 2, 4, "fffd");
    }
    i += 6;
  }
  return fixed;
}

}  // namespace

Result<Document> parse_document(std::string_view text) {
  Document doc;
  doc.source.text_ = text;
  const std::optional<std::string> fixed = replace_lone_surrogates(text);
  const std::string_view read = fixed ? std::string_view(*fixed) : text;
  const char* cursor = read.data();
  DomBuilder builder(doc, read.data(), &cursor);
  const CountingIterator first(read.data(), &cursor);
  const CountingIterator last(read.data() + read.size(), &cursor);
  const bool ok = Value::sax_parse(first, last, &builder);
  if (!ok) return fail(builder.error().empty() ? "invalid JSON" : builder.error());
  // A document the reader accepted ends before any NUL byte (one inside a
  // string is refused), so a NUL here follows the document.
  if (const auto nul = text.find('\0'); nul != std::string_view::npos) {
    return fail("trailing characters" + doc.source.position(nul + 1));
  }
  return doc;
}

}  // namespace rpc
