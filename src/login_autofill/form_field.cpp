#include "login_autofill/form_field.h"

#include <array>

#include "login_autofill/record_decoding.h"

namespace login_autofill {
namespace {

constexpr std::array<rpc::Field, 6> kMembers{{
    {"id"},
    {"name"},
    {"type"},
    {"autocomplete"},
    {"label"},
    {"value", false},
}};

}  // namespace

Result<LoginFormField> decode_form_field(const rpc::Value& value, const rpc::SourceMap* source) {
  auto reader = detail::open_record(value, "LoginFormField", kMembers, source);
  if (!reader) return fail(std::move(reader).error());
  LoginFormField field;
  std::string* const targets[] = {&field.id, &field.name, &field.type, &field.autocomplete, &field.label,
                                  &field.value};
  for (std::size_t i = 0; i < std::size(targets); ++i) {
    auto text = detail::text_member(*reader, i);
    if (!text) return fail(std::move(text).error());
    *targets[i] = std::move(*text);
  }
  return field;
}

Result<std::vector<LoginFormField>> decode_form_fields(const rpc::Value& value, const rpc::SourceMap* source) {
  if (!value.is_array()) {
    std::string e = "invalid type: " + std::string(rpc::kind_of(value)) + ", expected a sequence";
    if (source) e += source->position(source->end_of(value));
    return fail(std::move(e));
  }
  std::vector<LoginFormField> fields;
  fields.reserve(value.size());
  for (const rpc::Value& element : value) {
    auto field = decode_form_field(element, source);
    if (!field) return fail(std::move(field).error());
    fields.push_back(std::move(*field));
  }
  return fields;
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
