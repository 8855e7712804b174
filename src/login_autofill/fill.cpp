/*
 * Fillable form fields are split into password targets (type exactly "password") and other
 * targets, and each is prepared once for scoring. The roles of the password fields decide whether
 * the form is a sign-up form and which password fields may take the stored secret. The entry's
 * fields are then walked in order: the first secret is placed, and the other fields are matched
 * greedily to unused targets. assignments_literal turns the result into JSON fit for a script, and
 * apply_fill combines it with the entry's hosts and the reported form through fill_script.
 */
#include "login_autofill/fill.h"

#include <algorithm>
#include <array>
#include <optional>

#include "base/text.h"
#include "login_autofill/field_score.h"
#include "login_autofill/host_match.h"
#include "login_autofill/scripts.h"
#include "rpc/json_writer.h"
#include "vault/cipher.h"
#include "vault/field_kind.h"

namespace login_autofill {
namespace {

const std::array<LoginFormField, 2>& default_form() {
  // Static storage lets form_fields, and the Target pointers into it, refer to these fields
  // without a local copy.
  static const std::array<LoginFormField, 2> kFields{{
      {"", "", "text", "username", "Username", ""},
      {"", "", "password", "current-password", "Password", ""},
  }};
  return kFields;
}

// The type is lower-cased first, so "SUBMIT" is skipped just like "submit".
bool is_fillable(const LoginFormField& f) { return !is_skipped_input_type(base::ascii_lowercase(f.type)); }

bool contains_any(std::string_view text, std::initializer_list<std::string_view> parts) {
  return std::ranges::any_of(parts, [&](std::string_view p) { return text.find(p) != std::string_view::npos; });
}

enum class PasswordRole { kUnsaid, kCurrent, kNew };

// What a password field is for, from its autocomplete attribute, else from
// the words of its label, name and id.
PasswordRole password_role(const ScoredTarget& t) {
  // The autocomplete attribute outranks the hint, and current is checked before new in each.
  if (contains_any(t.ac, {"current-password"})) return PasswordRole::kCurrent;
  if (contains_any(t.ac, {"new-password"})) return PasswordRole::kNew;
  // The hint tests are plain substrings of label, name and id, so "old" or "new" anywhere in them
  // sets the role.
  if (contains_any(t.hint, {"current", "old", "existing"})) return PasswordRole::kCurrent;
  if (contains_any(t.hint, {"new", "confirm", "repeat", "retype", "again", "verify"})) return PasswordRole::kNew;
  return PasswordRole::kUnsaid;
}

struct Target {
  const LoginFormField* field;
  ScoredTarget scored;
};

FillAssignment assignment(const LoginFormField& target, const vault::VaultField& field) {
  return {target.id, target.name, field.value, target.type};
}

// The password fields a stored password may go to: none in a sign-up form,
// the current-password fields of a change-password form, else all but those
// for a new password.
std::vector<const Target*> password_candidates(const std::vector<Target>& targets) {
  std::vector<const Target*> current, unsaid;
  std::size_t fresh = 0;
  for (const Target& t : targets) {
    switch (password_role(t.scored)) {
      case PasswordRole::kCurrent: current.push_back(&t); break;
      case PasswordRole::kNew: ++fresh; break;
      case PasswordRole::kUnsaid: unsaid.push_back(&t); break;
    }
  }
  // A field marked for the current password settles the choice, whatever else the form holds.
  if (!current.empty()) return current;
  // A password field followed by a new one and its confirmation: the first
  // holds the current password.
  if (unsaid.size() == 1 && fresh >= 2) return unsaid;
  // For example, two password fields with no role words give unsaid = 2 and fresh = 0, which is a
  // sign-up form, so the stored password goes nowhere.
  const bool sign_up = fresh > 0 || unsaid.size() >= 2;
  return sign_up ? std::vector<const Target*>() : unsaid;
}

// The best-scoring candidate; the last one wins a tie.
const Target* best_password_target(const ScoredField& field, const std::vector<const Target*>& candidates) {
  const Target* best = nullptr;
  int best_score = 0;
  for (const Target* t : candidates) {
    const int score = field_match_score(field, t->scored);
    // best starts null, so the first candidate is taken even with a negative score; the >= test
    // then lets a later equal score replace it.
    if (best == nullptr || score >= best_score) best = t, best_score = score;
  }
  return best;
}

// The index of the best-scoring unused other target that scores above zero;
// the first one wins a tie.
std::optional<std::size_t> best_other_target(const ScoredField& field, const std::vector<Target>& targets,
                                             const std::vector<bool>& used) {
  std::optional<std::size_t> best;
  int best_score = 0;
  for (std::size_t i = 0; i < targets.size(); ++i) {
    if (used[i]) continue;
    const int score = field_match_score(field, targets[i].scored);
    // The strict > test starting from zero keeps only positive scores, and only the first of equal
    // ones.
    if (score > best_score) best = i, best_score = score;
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

Result<std::string> literal_of(const rpc::Json& value) {
  std::string json;
  auto ok = rpc::append_json(json, value);
  if (!ok) return fail(std::move(ok).error());
  return script_safe(json);
}

rpc::Json optional_text(const std::optional<std::string>& text) {
  return text ? rpc::Json(*text) : rpc::Json();
}

}  // namespace

Result<std::vector<FillAssignment>> assign_fields(const vault::VaultEntry& entry,
                                                  std::span<const LoginFormField> form_fields) {
  if (form_fields.empty()) form_fields = default_form();
  std::vector<Target> password_targets;
  std::vector<Target> other_targets;
  for (const LoginFormField& f : form_fields) {
    if (!is_fillable(f)) continue;
    // The type match is exact and case-sensitive, so a "PASSWORD" input becomes an other target
    // and only takes a non-secret value that scores above zero.
    auto& list = f.type == "password" ? password_targets : other_targets;
    // Fields past the first kMaxFillTargets of each list are dropped, which bounds the number of
    // field-by-target comparisons.
    if (list.size() < kMaxFillTargets) list.push_back({&f, prepare_target(f)});
  }
  const std::vector<const Target*> password_choices = password_candidates(password_targets);
  // Password fields that exist but are all excluded mark a sign-up form. A form without any
  // password fields is not a sign-up form; its secret vault fields are simply skipped.
  const bool sign_up = !password_targets.empty() && password_choices.empty();
  std::vector<bool> used(other_targets.size(), false);
  bool password_placed = false;
  std::size_t others_tried = 0;
  std::vector<FillAssignment> assignments;
  for (const vault::VaultField& field : entry.fields) {
    // A sign-up form gets no assignment at all, so the loop ends at once and the call fails below.
    if (sign_up) break;
    if (base::trim_unicode_whitespace(field.value).empty()) continue;
    if (vault::is_secret(field)) {
      // Only the first non-blank secret is placed. password_choices is non-empty past this line,
      // so best is never null.
      if (password_placed || password_choices.empty()) continue;
      const Target* best = best_password_target(prepare_field(field), password_choices);
      assignments.push_back(assignment(*best->field, field));
      password_placed = true;
    } else if (others_tried < kMaxFillFields) {
      ++others_tried;
      if (const auto i = best_other_target(prepare_field(field), other_targets, used)) {
        used[*i] = true;
        assignments.push_back(assignment(*other_targets[*i].field, field));
      }
    }
  }
  // An empty result is an error, so callers never get a script that would set nothing.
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
  // json also holds the stored values, so it is wiped on both outcomes before any error is
  // returned.
  std::string literal = ok ? script_safe(json) : std::string();
  vault::wipe(json);
  if (!ok) return fail(std::move(ok).error());
  return literal;
}

std::vector<std::string> entry_hosts(const vault::VaultEntry& entry) {
  std::vector<std::string> hosts;
  const auto add = [&](std::string_view url) {
    auto host = normalize_host(url);
    // Addresses that normalize_host rejects are dropped, and a repeat keeps its first position.
    if (host && std::ranges::find(hosts, *host) == hosts.end()) hosts.push_back(std::move(*host));
  };
  add(entry.site_url);
  for (const std::string& url : entry.related_urls) add(url);
  return hosts;
}

Result<std::string> apply_fill(const vault::VaultEntry& entry, std::span<const LoginFormField> form_fields,
                               const ReportedForm& form) {
  auto assignments = assign_fields(entry, form_fields);
  if (!assignments) return fail(std::move(assignments).error());
  auto literal = assignments_literal(*assignments);
  if (!literal) return fail(std::move(literal).error());
  rpc::Json target = rpc::Json::object();
  target["hosts"] = entry_hosts(entry);
  target["formId"] = optional_text(form.form_id);
  target["action"] = optional_text(form.action);
  auto target_literal = literal_of(target);
  if (!target_literal) return fail(std::move(target_literal).error());
  std::string script = fill_script(*literal, *target_literal);
  // The separate copy of the values in literal is wiped once they are inside the script.
  vault::wipe(*literal);
  return script;
}

}  // namespace login_autofill
