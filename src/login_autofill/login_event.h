// What the page scripts report: the login forms of a page, and the events of
// the hook script (forms found, password focus, login submitted).
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"
#include "login_autofill/form_field.h"
#include "rpc/json_fwd.h"
#include "rpc/json_reader.h"

namespace login_autofill {

// One login form of a page.
struct LoginFormInfo {
  std::string form_id;  // "formId": the form element's id, or empty
  std::string action;   // the form's resolved action address, or empty
  std::vector<LoginFormField> fields;

  bool operator==(const LoginFormInfo&) const = default;
};

struct LoginAutofillEvent {
  std::string kind;  // "login_forms", "password_focus" or "login_submit"; not interpreted
  std::string origin;
  std::string host;
  std::string page_url;  // "pageUrl"
  std::vector<LoginFormInfo> forms;
  std::string username;     // submissions only
  std::string password;     // submissions only
  std::string form_action;  // "formAction", submissions only
  std::string page_title;   // "pageTitle"

  bool operator==(const LoginAutofillEvent&) const = default;
};

// Decoding as objects (other members ignored; a repeated member is an error
// when `source` is given) or arrays of the members in the order above.
// `kind`, `origin`, `host` and `pageUrl`, and every member of a form, are
// required; the rest default to empty.
Result<LoginFormInfo> decode_form_info(const rpc::Value& value, const rpc::SourceMap* source = nullptr);
Result<LoginAutofillEvent> decode_autofill_event(const rpc::Value& value, const rpc::SourceMap* source = nullptr);

// The event as a command result, every object's members sorted by key.
rpc::Json to_json(const LoginAutofillEvent& event);

// The probe script's value as the shell hands it over: the event's JSON, or
// a JSON string holding that JSON. Nothing for "", "undefined", "null" and
// anything that is not a login-form event; never an error.
std::optional<LoginAutofillEvent> parse_login_form_probe_result(std::string_view raw);

}  // namespace login_autofill
