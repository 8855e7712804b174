#include "login_autofill/fill.h"

#include <array>
#include <optional>

#include "base/text.h"
#include "login_autofill/field_score.h"
#include "login_autofill/scripts.h"
#include "rpc/json_writer.h"
#include "vault/cipher.h"

namespace login_autofill {
namespace {

const std::array<LoginFormField, 2>& default_form() {
  static const std::array<LoginFormField, 2> kFields{{
      {"", "", "text", "username", "Username", ""},
      {"", "", "password", "current-password", "Password", ""},
  }};
  return kFields;
}

bool is_fillable(const LoginFormField& f) {
  const std::string type = base::ascii_lowercase(f.type);
  return type != "hidden" && type != "submit" && type != "button" && type != "image" && type != "reset";
}

FillAssignment assignment(const LoginFormField& target, const vault::VaultField& field) {
  return {target.id, target.name, field.value, target.type};
}

// The best-scoring password target; the last one wins a tie.
const LoginFormField* best_password_target(const vault::VaultField& field,
                                           const std::vector<const LoginFormField*>& targets) {
  const LoginFormField* best = nullptr;
  int best_score = 0;
  for (const LoginFormField* t : targets) {
    const int score = field_match_score(field, *t);
    if (best == nullptr || score >= best_score) best = t, best_score = score;
  }
  return best;
}

// The index of the best-scoring unused other target; the first one wins a tie.
std::optional<std::size_t> best_other_target(const vault::VaultField& field,
                                             const std::vector<const LoginFormField*>& targets,
                                             const std::vector<bool>& used) {
  std::optional<std::size_t> best;
  int best_score = 0;
  for (std::size_t i = 0; i < targets.size(); ++i) {
    if (used[i]) continue;
    const int score = field_match_score(field, *targets[i]);
    if (!best || score > best_score) best = i, best_score = score;
  }
  return best;
}

// Replaces what could end a script string or a <script> element, or start an
// HTML entity, with the JSON escape of the same character.
std::string script_safe(std::string_view json) {
  std::string out;
  out.reserve(json.size() + json.size() / 8);
  for (std::size_t i = 0; i < json.size(); ++i) {
    const char c = json[i];
    if (c == '<') {
      out += "\\u003c";
    } else if (c == '>') {
      out += "\\u003e";
    } else if (c == '&') {
      out += "\\u0026";
    } else if (json.substr(i, 3) == "\xE2\x80\xA8") {
      out += "\\u2028";
      i += 2;
    } else if (json.substr(i, 3) == "\xE2\x80\xA9") {
      out += "\\u2029";
      i += 2;
    } else {
      out += c;
    }
  }
  return out;
}

}  // namespace

Result<std::vector<FillAssignment>> assign_fields(const vault::VaultEntry& entry,
                                                  std::span<const LoginFormField> form_fields) {
  if (form_fields.empty()) form_fields = default_form();
  std::vector<const LoginFormField*> password_targets;
  std::vector<const LoginFormField*> other_targets;
  for (const LoginFormField& f : form_fields) {
    if (!is_fillable(f)) continue;
    (f.type == "password" ? password_targets : other_targets).push_back(&f);
  }
  std::vector<bool> used(other_targets.size(), false);
  bool password_placed = false;
  std::vector<FillAssignment> assignments;
  for (const vault::VaultField& field : entry.fields) {
    if (field.kind == "secret") {
      if (password_placed || password_targets.empty()) continue;
      assignments.push_back(assignment(*best_password_target(field, password_targets), field));
      password_placed = true;
    } else if (const auto i = best_other_target(field, other_targets, used)) {
      used[*i] = true;
      assignments.push_back(assignment(*other_targets[*i], field));
    }
  }
  if (assignments.empty()) return fail("No matching form fields on this page");
  return assignments;
}

Result<std::string> assignments_literal(std::span<const FillAssignment> assignments) {
  rpc::Json list = rpc::Json::array();
  for (const FillAssignment& a : assignments) {
    rpc::Json item = rpc::Json::object();
    item["id"] = a.id;
    item["name"] = a.name;
    item["value"] = a.value;
    item["fieldType"] = a.field_type;
    list.push_back(std::move(item));
  }
  std::string json;
  auto ok = rpc::append_json(json, list);
  std::string literal = ok ? script_safe(json) : std::string();
  vault::wipe(json);
  if (!ok) return fail(std::move(ok).error());
  return literal;
}

Result<std::string> apply_fill(const vault::VaultEntry& entry, std::span<const LoginFormField> form_fields) {
  auto assignments = assign_fields(entry, form_fields);
  if (!assignments) return fail(std::move(assignments).error());
  auto literal = assignments_literal(*assignments);
  if (!literal) return fail(std::move(literal).error());
  return fill_script(*literal);
}

}  // namespace login_autofill
