// Decoding helpers for the records the page scripts and the shell send. These
// records carry user names and passwords, so no error text ever quotes a
// value: type errors name only the JSON kind.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"
#include "rpc/json.h"
#include "rpc/record.h"

namespace login_autofill::detail {

// "invalid type: <kind>, expected <expected>" with the record's position.
std::string invalid_type(const rpc::RecordReader& reader, const rpc::Value& v, std::string_view expected);

// Opens `value` as the record `name` (an object, or an array of the members
// in order).
Result<rpc::RecordReader> open_record(const rpc::Value& value, std::string_view name,
                                      std::span<const rpc::Field> members, const rpc::SourceMap* source);

// Member i as text; an absent or null optional member gives `fallback`.
Result<std::string> text_member(const rpc::RecordReader& reader, std::size_t i, std::string_view fallback = {});

// Member i as a list whose elements `one(const rpc::Value&)` decodes; an
// absent or null optional member gives an empty list.
template <class T, class F>
Result<std::vector<T>> list_member(const rpc::RecordReader& reader, std::size_t i, F&& one) {
  const rpc::Value* v = reader.get(i);
  if (v == nullptr || v->is_null()) return std::vector<T>();
  if (!v->is_array()) return fail(invalid_type(reader, *v, "a sequence"));
  std::vector<T> out;
  out.reserve(v->size());
  for (const rpc::Value& element : *v) {
    auto decoded = one(element);
    if (!decoded) return fail(std::move(decoded).error());
    out.push_back(std::move(*decoded));
  }
  return out;
}

}  // namespace login_autofill::detail
