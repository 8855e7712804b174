// The autofill matcher on a form the page describes and an entry the page
// planted through a save offer: assign_fields never fails but with its one
// error, assigns only fillable form fields and non-blank stored values, at
// most one password and no more values than fields, and the script it builds
// holds the assignments as a literal that no stored text can leave.
#include <cstdint>
#include <algorithm>
#include <string>
#include <string_view>

#include "base/text.h"
#include "check.h"
#include "login_autofill/fill.h"
#include "login_autofill/form_field.h"
#include "rpc/json.h"
#include "rpc/json_reader.h"
#include "vault/entry.h"

namespace {

// Input: a JSON array [fields, formFields]; fields are [label, value, kind]
// triples, formFields LoginFormField records.
std::optional<vault::VaultEntry> entry_of(const rpc::Value& list) {
  if (!list.is_array()) return std::nullopt;
  vault::VaultEntry entry;
  entry.site_url = "https://fuzz.example/";
  for (const rpc::Value& f : list) {
    if (!f.is_array() || f.size() != 3 || !f[0].is_string() || !f[1].is_string() || !f[2].is_string()) {
      return std::nullopt;
    }
    entry.fields.push_back({"id", f[0].get<std::string>(), f[1].get<std::string>(), f[2].get<std::string>()});
  }
  return entry;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const auto doc = rpc::parse_document(text);
  if (!doc || !doc->value.is_array() || doc->value.size() != 2) return 0;
  const auto entry = entry_of(doc->value[0]);
  const auto form = login_autofill::decode_form_fields(doc->value[1]);
  if (!entry || !form) return 0;

  const auto assigned = login_autofill::assign_fields(*entry, *form);
  if (!assigned) {
    FUZZ_CHECK(assigned.error() == "No matching form fields on this page", "an unexpected error");
    return 0;
  }
  FUZZ_CHECK(!assigned->empty(), "an empty assignment list was accepted");
  std::size_t passwords = 0;
  for (const auto& a : *assigned) {
    FUZZ_CHECK(!base::trim_unicode_whitespace(a.value).empty(), "a blank value was assigned");
    passwords += a.field_type == "password" ? 1 : 0;
    for (const char* skipped : {"hidden", "submit", "button", "image", "reset", "checkbox", "radio"}) {
      std::string type = a.field_type;
      for (char& c : type) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
      FUZZ_CHECK(type != skipped, "an unfillable field was assigned");
    }
  }
  FUZZ_CHECK(passwords <= 1, "more than one password was assigned");
  FUZZ_CHECK(assigned->size() - passwords <= std::min(form->empty() ? 1 : form->size(), login_autofill::kMaxFillFields),
             "more values than fields");
  const auto script = login_autofill::apply_fill(*entry, *form);
  FUZZ_CHECK(script.has_value(), "the script failed where the assignments did not");
  const auto literal = login_autofill::assignments_literal(*assigned);
  FUZZ_CHECK(literal && script->find(*literal) != std::string::npos, "the script lacks its assignments");
  for (std::string_view raw : {"<", ">", "&", "\xE2\x80\xA8", "\xE2\x80\xA9"}) {
    FUZZ_CHECK(literal->find(raw) == std::string::npos, "a raw character can end the literal");
  }
  FUZZ_CHECK(rpc::parse_document(*literal).has_value(), "the literal is not JSON");
  return 0;
}
