/*
 * Shared helpers that record decoders use to open a record and read its text members. Their error
 * texts name JSON kinds and the record's position, but never values.
 */
#include "login_autofill/record_decoding.h"

namespace login_autofill::detail {

std::string invalid_type(const rpc::RecordReader& reader, const rpc::Value& v, std::string_view expected) {
  return reader.error("invalid type: " + std::string(rpc::kind_of(v)) + ", expected " + std::string(expected));
}

Result<rpc::RecordReader> open_record(const rpc::Value& value, std::string_view name,
                                      std::span<const rpc::Field> members, const rpc::SourceMap* source) {
  if (!value.is_object() && !value.is_array()) {
    std::string e = "invalid type: " + std::string(rpc::kind_of(value)) + ", expected struct " + std::string(name);
    // A scalar is refused here, with its end position when a source map is given.
    if (source) e += source->position(source->end_of(value));
    return fail(std::move(e));
  }
  return rpc::RecordReader::open(value, name, members, source);
}

Result<std::string> text_member(const rpc::RecordReader& reader, std::size_t i, std::string_view fallback) {
  const rpc::Value* v = reader.get(i);
  // Absent and null are treated alike; any other non-string value is an error.
  if (v == nullptr || v->is_null()) return std::string(fallback);
  if (!v->is_string()) return fail(invalid_type(reader, *v, "a string"));
  return v->get<std::string>();
}

}  // namespace login_autofill::detail
