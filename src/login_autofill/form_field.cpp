/*
 * Decodes a login form field from JSON through a record reader over a fixed member table, and
 * writes it back as a JSON object. The same table is handed out so repeated keys can be found
 * elsewhere, and a lookup tells whether an input type is skipped.
 */
#include "login_autofill/form_field.h"

#include <algorithm>
#include <array>

#include "rpc/json.h"
#include "rpc/record.h"

namespace login_autofill {

bool is_skipped_input_type(std::string_view lowercase_type) {
  return std::ranges::find(kSkippedInputTypes, lowercase_type) != kSkippedInputTypes.end();
}
namespace {

// This order is both the array order of an encoded field and the index order decoding uses;
// `value`, marked false, is the one member that may be absent.
constexpr std::array<rpc::Field, 6> kMembers{{
    {"id"},
    {"name"},
    {"type"},
    {"autocomplete"},
    {"label"},
    {"value", false},
}};

}  // namespace

std::span<const rpc::Field> form_field_members() { return kMembers; }

Result<LoginFormField> decode_form_field(const rpc::Value& value, const rpc::SourceMap* source) {
  auto reader = rpc::RecordReader::open(value, "LoginFormField", kMembers, source);
  if (!reader) return fail(std::move(reader).error());
  LoginFormField field;
  // Targets follow kMembers' order, so index i names both the member and the string to fill;
  // reordering one list alone would swap values.
  std::string* const targets[] = {&field.id, &field.name, &field.type, &field.autocomplete, &field.label,
                                  &field.value};
  for (std::size_t i = 0; i < std::size(targets); ++i) {
    auto text = reader->string_or(i, {});
    if (!text) return fail(std::move(text).error());
    *targets[i] = std::move(*text);
  }
  return field;
}

Result<std::vector<LoginFormField>> decode_form_fields(const rpc::Value& value, const rpc::SourceMap* source) {
  return rpc::decode_list<LoginFormField>(value, decode_form_field, source);
}

rpc::Json to_json(const LoginFormField& field) {
  rpc::Json json = rpc::Json::object();
  json["autocomplete"] = field.autocomplete;
  json["id"] = field.id;
  json["label"] = field.label;
  json["name"] = field.name;
  json["type"] = field.type;
  json["value"] = field.value;
  return json;
}

}  // namespace login_autofill
