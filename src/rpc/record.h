// Decoding of typed records (requests, vault entries, form fields, ...) from
// JSON, with one set of error texts for all of them: "missing field `x`",
// "duplicate field `x`", "invalid type: integer, expected a string",
// "invalid length 1, expected struct Request with 3 elements". When the value
// was parsed from text, errors end with " at line L column C". Errors never
// quote the input's values: a request line or a vault entry may carry a
// password, and the shell may log what it is told.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"
#include "rpc/json_fwd.h"
#include "rpc/json_reader.h"

namespace rpc {

struct Field {
  std::string_view name;
  bool required = true;
};

// The kind of a JSON value without its content ("null", "boolean",
// "integer", "floating point", "string", "sequence", "map"), for errors about
// records that may carry secrets.
std::string_view kind_of(const Value& v);

// kind_of(v) as a string.
std::string describe(const Value& v);

// The members of one record. A record is a JSON object (unknown members are
// ignored) or an array holding the members in declared order.
class RecordReader {
 public:
  // `source` describes the text `value` was parsed from, or is null for a
  // value built in memory (errors then carry no position). `value` and
  // `source` must outlive the reader.
  static Result<RecordReader> open(const Value& value, std::string_view record,
                                   std::span<const Field> fields, const SourceMap* source = nullptr);

  // The member for fields[i], or null when an optional member is absent.
  const Value* get(std::size_t i) const { return members_[i]; }

  // Typed members. An absent optional member yields `fallback`; a JSON null
  // counts as absent for the optional forms.
  Result<std::string> string(std::size_t i) const;
  Result<std::string> string_or(std::size_t i, std::string fallback) const;
  Result<std::optional<std::string>> optional_string(std::size_t i) const;
  Result<std::uint64_t> u64(std::size_t i) const;
  Result<bool> boolean_or(std::size_t i, bool fallback) const;
  // Member i as a list whose elements `one(const Value&)` decodes; an absent
  // or null optional member gives an empty list.
  template <class T, class F>
  Result<std::vector<T>> list(std::size_t i, F&& one) const;

  // reason, followed by the record's position when it has one.
  std::string error(std::string_view reason) const;
  // "invalid type: <what v is>, expected <expected>" with the position.
  std::string invalid_type(const Value& v, std::string_view expected) const;

  const SourceMap* source() const { return source_; }

 private:
  RecordReader(const Value& value, const SourceMap* source) : value_(&value), source_(source) {}

  const Value* value_;
  const SourceMap* source_;
  std::vector<const Value*> members_;
};

template <class T, class F>
Result<std::vector<T>> RecordReader::list(std::size_t i, F&& one) const {
  const Value* v = members_[i];
  if (v == nullptr || v->is_null()) return std::vector<T>();
  if (!v->is_array()) return fail(invalid_type(*v, "a sequence"));
  std::vector<T> out;
  out.reserve(v->size());
  for (const Value& element : *v) {
    auto decoded = one(element);
    if (!decoded) return fail(std::move(decoded).error());
    out.push_back(std::move(*decoded));
  }
  return out;
}

// Decodes a JSON array whose every element is decoded by `decode_one`.
template <class T, class F>
Result<std::vector<T>> decode_list(const Value& v, F&& decode_one, const SourceMap* source = nullptr) {
  if (!v.is_array()) {
    std::string e = "invalid type: " + describe(v) + ", expected a sequence";
    if (source) e += source->position(source->end_of(v));
    return fail(std::move(e));
  }
  std::vector<T> out;
  out.reserve(v.size());
  for (const Value& element : v) {
    auto one = decode_one(element, source);
    if (!one) return fail(std::move(one).error());
    out.push_back(std::move(*one));
  }
  return out;
}

}  // namespace rpc
