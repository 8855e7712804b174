/*
 * Binds a record's fields to the members of a JSON object (by name) or array (by position), then
 * converts members on request. Every error carries only value kinds and, with a SourceMap, a
 * position, never the content.
 */
#include "rpc/json.h"
#include "rpc/record.h"

#include <fmt/format.h>

namespace rpc {

std::string_view kind_of(const Value& v) {
  switch (v.type()) {
    case Value::value_t::null: return "null";
    case Value::value_t::boolean: return "boolean";
    case Value::value_t::number_integer:
    // Signed and unsigned integers are both reported as integer.
    case Value::value_t::number_unsigned: return "integer";
    case Value::value_t::number_float: return "floating point";
    case Value::value_t::string: return "string";
    case Value::value_t::array: return "sequence";
    case Value::value_t::object: return "map";
    default: return "value";
  }
}

std::string describe(const Value& v) { return std::string(kind_of(v)); }

Result<RecordReader> RecordReader::open(const Value& value, std::string_view record,
                                        std::span<const Field> fields, const SourceMap* source) {
  RecordReader reader(value, source);
  // One slot per field, null until a member is found; an absent optional field stays null.
  reader.members_.assign(fields.size(), nullptr);
  if (value.is_object()) {
    for (std::size_t i = 0; i < fields.size(); ++i) {
      const auto it = value.find(fields[i].name);
      if (source) {
        // Checked before presence, and reported at the repeat itself rather than at the record's
        // end.
        if (const std::size_t* at = source->duplicate(value, fields[i].name)) {
          return fail(fmt::format("duplicate field `{}`", fields[i].name) + source->position(*at));
        }
      }
      if (it != value.end()) {
        reader.members_[i] = &*it;
      } else if (fields[i].required) {
        return fail(reader.error(fmt::format("missing field `{}`", fields[i].name)));
      }
    }
    return reader;
  }
  if (value.is_array()) {
    // More elements than fields is refused; unknown members are ignored only in objects.
    if (value.size() > fields.size()) return fail(reader.error("trailing characters"));
    for (std::size_t i = 0; i < fields.size(); ++i) {
      if (i < value.size()) {
        reader.members_[i] = &value[i];
      } else if (fields[i].required) {
        // For ["a"] against 3 fields whose second is required, in record Request: invalid length
        // 1, expected struct Request with 3 elements.
        return fail(reader.error(fmt::format("invalid length {}, expected struct {} with {} elements",
                                             value.size(), record, fields.size())));
      }
    }
    return reader;
  }
  return fail(reader.invalid_type(value, fmt::format("struct {}", record)));
}

std::string RecordReader::error(std::string_view reason) const {
  std::string e(reason);
  // end_of gives the offset just past the record's closing bracket, so the position points there.
  if (source_) e += source_->position(source_->end_of(*value_));
  return e;
}

std::string RecordReader::invalid_type(const Value& v, std::string_view expected) const {
  return error(fmt::format("invalid type: {}, expected {}", describe(v), expected));
}

Result<std::string> RecordReader::string(std::size_t i) const {
  const Value* v = members_[i];
  // An absent optional member reads as an empty string; a JSON null is not absent here and is
  // refused.
  if (v == nullptr) return std::string();
  if (!v->is_string()) return fail(invalid_type(*v, "a string"));
  return v->get<std::string>();
}

Result<std::string> RecordReader::string_or(std::size_t i, std::string fallback) const {
  const Value* v = members_[i];
  // Anything else goes to string(), which refuses non-strings.
  if (v == nullptr || v->is_null()) return fallback;
  return string(i);
}

Result<std::optional<std::string>> RecordReader::optional_string(std::size_t i) const {
  const Value* v = members_[i];
  if (v == nullptr || v->is_null()) return std::optional<std::string>();
  auto s = string(i);
  if (!s) return fail(std::move(s).error());
  return std::optional<std::string>(std::move(*s));
}

Result<std::uint64_t> RecordReader::u64(std::size_t i) const {
  const Value* v = members_[i];
  if (v == nullptr || !v->is_number_unsigned()) {
    // An absent member is reported as null; a negative integer is refused, since it is not
    // number_unsigned.
    return fail(invalid_type(v ? *v : Value(), "u64"));
  }
  return v->get<std::uint64_t>();
}

Result<bool> RecordReader::boolean_or(std::size_t i, bool fallback) const {
  const Value* v = members_[i];
  if (v == nullptr || v->is_null()) return fallback;
  if (!v->is_boolean()) return fail(invalid_type(*v, "a boolean"));
  return v->get<bool>();
}

}  // namespace rpc
