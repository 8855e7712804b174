#include "login_autofill/login_event.h"

#include <array>

#include "base/text.h"
#include "rpc/record.h"

namespace login_autofill {
namespace {

constexpr std::array<rpc::Field, 3> kFormMembers{{
    {"formId"},
    {"action"},
    {"fields"},
}};

constexpr std::array<rpc::Field, 9> kEventMembers{{
    {"kind"},
    {"origin"},
    {"host"},
    {"pageUrl"},
    {"forms", false},
    {"username", false},
    {"password", false},
    {"formAction", false},
    {"pageTitle", false},
}};

std::optional<LoginAutofillEvent> event_from_text(std::string_view text) {
  auto doc = rpc::parse_document(text);
  if (!doc) return std::nullopt;
  auto event = decode_autofill_event(doc->value, &doc->source);
  if (!event) return std::nullopt;
  return std::move(*event);
}

}  // namespace

Result<LoginFormInfo> decode_form_info(const rpc::Value& value, const rpc::SourceMap* source) {
  auto reader = rpc::RecordReader::open(value, "LoginFormInfo", kFormMembers, source);
  if (!reader) return fail(std::move(reader).error());
  LoginFormInfo form;
  auto form_id = reader->string_or(0, {});
  if (!form_id) return fail(std::move(form_id).error());
  auto action = reader->string_or(1, {});
  if (!action) return fail(std::move(action).error());
  auto fields =
      reader->list<LoginFormField>(2, [&](const rpc::Value& v) { return decode_form_field(v, source); });
  if (!fields) return fail(std::move(fields).error());
  return LoginFormInfo{std::move(*form_id), std::move(*action), std::move(*fields)};
}

Result<LoginAutofillEvent> decode_autofill_event(const rpc::Value& value, const rpc::SourceMap* source) {
  auto reader = rpc::RecordReader::open(value, "LoginAutofillEvent", kEventMembers, source);
  if (!reader) return fail(std::move(reader).error());
  LoginAutofillEvent event;
  const std::pair<std::size_t, std::string*> texts[] = {
      {0, &event.kind},     {1, &event.origin},   {2, &event.host},        {3, &event.page_url},
      {5, &event.username}, {6, &event.password}, {7, &event.form_action}, {8, &event.page_title},
  };
  for (const auto& [i, target] : texts) {
    auto text = reader->string_or(i, {});
    if (!text) return fail(std::move(text).error());
    *target = std::move(*text);
  }
  auto forms = reader->list<LoginFormInfo>(4, [&](const rpc::Value& v) { return decode_form_info(v, source); });
  if (!forms) return fail(std::move(forms).error());
  event.forms = std::move(*forms);
  return event;
}

rpc::Json to_json(const LoginAutofillEvent& event) {
  rpc::Json forms = rpc::Json::array();
  for (const LoginFormInfo& form : event.forms) {
    rpc::Json fields = rpc::Json::array();
    for (const LoginFormField& field : form.fields) fields.push_back(to_json(field));
    rpc::Json json = rpc::Json::object();
    json["action"] = form.action;
    json["fields"] = std::move(fields);
    json["formId"] = form.form_id;
    forms.push_back(std::move(json));
  }
  rpc::Json json = rpc::Json::object();
  json["formAction"] = event.form_action;
  json["forms"] = std::move(forms);
  json["host"] = event.host;
  json["kind"] = event.kind;
  json["origin"] = event.origin;
  json["pageTitle"] = event.page_title;
  json["pageUrl"] = event.page_url;
  json["password"] = event.password;
  json["username"] = event.username;
  return json;
}

std::optional<LoginAutofillEvent> parse_login_form_probe_result(std::string_view raw) {
  if (!base::is_valid_utf8(raw)) return std::nullopt;
  const std::string_view text = base::trim_unicode_whitespace(raw);
  if (text.empty() || text == "undefined" || text == "null") return std::nullopt;
  if (auto doc = rpc::parse_document(text); doc && doc->value.is_string()) {
    if (auto event = event_from_text(doc->value.get_ref<const std::string&>())) return event;
  }
  return event_from_text(text);
}

}  // namespace login_autofill
