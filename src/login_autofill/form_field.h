// One input of a page's login form as the page scripts describe it.
#pragma once

#include <span>
#include <string>
#include <vector>

#include "base/result.h"
#include "rpc/json_fwd.h"
#include "rpc/json_reader.h"
#include "rpc/record.h"

namespace login_autofill {

struct LoginFormField {
  std::string id;            // the element's id attribute, or empty
  std::string name;          // the element's name attribute, or empty
  std::string type;          // "text", "email", "password", ...; "textarea", "select"
  std::string autocomplete;  // the autocomplete attribute, or empty
  std::string label;         // the label found for the element, or a fallback
  std::string value;         // the current value; empty when absent

  bool operator==(const LoginFormField&) const = default;
};

// Decodes a field from an object (other members ignored) or an array of the
// six values in order. Every member but `value` is required ("missing field
// `x`"); errors name JSON kinds, never values.
Result<LoginFormField> decode_form_field(const rpc::Value& value, const rpc::SourceMap* source = nullptr);

// The members of a field as decode_form_field reads them, in array order.
std::span<const rpc::Field> form_field_members();

// A JSON array of fields.
Result<std::vector<LoginFormField>> decode_form_fields(const rpc::Value& value,
                                                       const rpc::SourceMap* source = nullptr);

// The field as a command result: members sorted by key.
rpc::Json to_json(const LoginFormField& field);

}  // namespace login_autofill
