// One input of a page's login form as the page scripts describe it.
#pragma once

#include <array>
#include <span>
#include <string>
#include <string_view>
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

// Input types whose value is nothing the user typed as a login, compared
// with the lower-cased type: buttons and hidden inputs hold nothing typed, a
// check box or radio button holds "on" or a choice. Such inputs are neither
// filled nor saved. (The page scripts' form scan skips the same list but for
// the check boxes and radio buttons: form_scan.js, SKIPPED_TYPES; a test
// compares the two.)
inline constexpr std::array<std::string_view, 7> kSkippedInputTypes{"hidden", "submit", "button", "image",
                                                                   "reset",  "checkbox", "radio"};

// Whether `lowercase_type` is one of kSkippedInputTypes.
bool is_skipped_input_type(std::string_view lowercase_type);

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
