// JSON text written as it is produced, without building a tree: the service's
// one writer for answers it writes ahead (listings, list pages) and for
// records written from their member descriptions.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace rpc {

// Appends `text` as a JSON string (quotes included), escaped exactly as
// append_json escapes strings. Returns false, leaving `out` unspecified, when
// `text` is not valid UTF-8.
bool append_json_string(std::string& out, std::string_view text);

// Writes one compact JSON value into a string, in the manner of LLVM's
// json::OStream: object_begin/object_end and array_begin/array_end bracket
// containers, attribute(key, v) writes an object member, value(v) an array
// element (or the whole value), raw_value(text) a value already written.
// Commas and colons are placed by the stream. Strings (keys included) go
// through the stream's string writer, append_json_string unless another is
// given (a page's script data escapes each string for the layers it passes
// through). A string the writer refuses (not UTF-8) makes ok() false for
// good; the text is then unspecified. Misuse (a value where a key belongs,
// unbalanced brackets) is the caller's error and is not detected.
class JsonStream {
 public:
  using StringWriter = bool (*)(std::string& out, std::string_view text);

  // Appends to `out`, which must outlive the stream.
  explicit JsonStream(std::string& out, StringWriter write_string = &append_json_string)
      : out_(&out), write_string_(write_string) {}

  void object_begin() { open('{'); }
  void object_end() { close('}'); }
  void array_begin() { open('['); }
  void array_end() { close(']'); }

  // A member's key; the next value written is the member's value.
  void attribute_begin(std::string_view key);
  template <class T>
  void attribute(std::string_view key, const T& v) {
    attribute_begin(key);
    value(v);
  }

  void value(std::string_view text);
  void value(const std::string& text) { value(std::string_view(text)); }
  void value(const char* text) { value(std::string_view(text)); }
  void value(bool b) { raw_value(b ? "true" : "false"); }
  void value(std::nullptr_t) { raw_value("null"); }
  template <class I>
    requires(std::is_integral_v<I> && !std::is_same_v<I, bool>)
  void value(I n) {
    separate();
    *out_ += std::to_string(n);
  }
  // null when absent.
  template <class T>
  void value(const std::optional<T>& v) {
    if (v) {
      value(*v);
    } else {
      value(nullptr);
    }
  }
  template <class T>
  void value(const std::vector<T>& list) {
    array_begin();
    for (const T& item : list) value(item);
    array_end();
  }
  // `json`, which must be one compact JSON value written by the service's
  // rules, copied as it stands.
  void raw_value(std::string_view json) {
    separate();
    *out_ += json;
  }

  // A string whose text `inside` needs no escape (no quotation mark,
  // backslash or control character) and is UTF-8, as a reader has checked
  // it: written between quotes as it stands. Only for the default writer.
  void checked_string(std::string_view inside) {
    separate();
    *out_ += '"';
    *out_ += inside;
    *out_ += '"';
  }

  bool ok() const { return ok_; }

 private:
  // A comma before every element but the first of its container.
  void separate() {
    if (need_comma_) *out_ += ',';
    need_comma_ = true;
  }
  void open(char bracket) {
    separate();
    *out_ += bracket;
    need_comma_ = false;
  }
  void close(char bracket) {
    *out_ += bracket;
    need_comma_ = true;
  }

  std::string* out_;
  StringWriter write_string_;
  bool need_comma_ = false;
  bool ok_ = true;
};

}  // namespace rpc
