// Reads one JSON document from text, with the positions the service reports
// in its errors and the repeated object members a typed record must refuse.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/result.h"
#include "rpc/json.h"

namespace rpc {

// Deeper nesting of arrays and objects than this is refused.
inline constexpr std::size_t kMaxJsonDepth = 128;

struct Document;

// Where things were found in the source text of a parsed document.
class SourceMap {
 public:
  // " at line L column C" for the byte `offset` of the source text.
  std::string position(std::size_t offset) const;
  // Offset just past the end of the object or array `v` (which must belong to
  // the parsed document), or the end of the text when unknown.
  std::size_t end_of(const Value& v) const;
  // Offset just past the first repeated `key` inside object `v`, if repeated.
  const std::size_t* duplicate(const Value& v, std::string_view key) const;

 private:
  friend class DomBuilder;
  friend Result<Document> parse_document(std::string_view text);
  struct Duplicate {
    const void* object;
    std::string key;
    std::size_t offset;
  };
  std::string_view text_;
  // Few per document and only looked up to report an error, so a plain list.
  std::vector<std::pair<const void*, std::size_t>> ends_;
  std::vector<Duplicate> duplicates_;
};

struct Document {
  Value value;
  SourceMap source;
};

// Parses `text` as exactly one JSON document (white space may surround it).
// Errors read reason + " at line L column C": syntax errors, "trailing
// characters", "recursion limit exceeded" (deeper than kMaxJsonDepth),
// "document too large for its size" (a tree that would cost more than about
// 24 times the text, plus 1 MiB, as many tiny containers do). They
// never quote the text. A raw control character (NUL included) outside a
// string, or inside one, is an error.
// The escape of a lone UTF-16 surrogate in a string ("\ud800" without its
// low half, as JavaScript's JSON.stringify writes one) reads as U+FFFD.
// The returned SourceMap refers to `text`, which must outlive it.
Result<Document> parse_document(std::string_view text);

}  // namespace rpc
