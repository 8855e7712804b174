/*
 * Builds the vault entry to store from a submitted login and saves it.
 * vault_fields_from_login_form maps each fillable form input to a field, filling empty inputs from
 * the submitted user name and password. A form with two or more password inputs goes through
 * change_password_fields instead, which only swaps the first secret value.
 * entry_from_save_request_merging combines those fields with the entry being updated, and
 * save_login loads that entry by trimmed id, merges it and upserts the result.
 */
#include "login_autofill/save_login.h"

#include <algorithm>
#include <array>
#include <optional>

#include "base/text.h"
#include "base/uuid.h"
#include "login_autofill/host_match.h"
#include "vault/entry_store.h"
#include "vault/field_kind.h"

namespace login_autofill {
namespace {

using vault::FieldKind;
using vault::VaultField;

bool blank(std::string_view s) { return base::trim_unicode_whitespace(s).empty(); }
bool contains(std::string_view text, std::string_view part) { return text.find(part) != std::string_view::npos; }

VaultField new_field(std::string label, std::string_view value, FieldKind kind) {
  return VaultField{base::new_uuid_v4(), std::move(label), std::string(value), std::string(vault::field_kind_text(kind))};
}

VaultField user_name_field(std::string_view username) {
  // Any "@" makes this an Email field; otherwise it is a Username text field.
  return contains(username, "@") ? new_field("Email", username, FieldKind::kEmail) : new_field("Username", username, FieldKind::kText);
}

std::vector<VaultField> default_fields(std::string_view username, std::string_view password) {
  std::vector<VaultField> fields;
  fields.push_back(user_name_field(username));
  fields.push_back(new_field("Password", password, FieldKind::kSecret));
  return fields;
}

// A one-time code is worthless once used: it is never saved.
bool is_one_time_code(const LoginFormField& f) {
  // Matches by substring, first on the lowercased autocomplete and then on name, id and label
  // joined, so "otp" anywhere in a name counts.
  if (contains(base::ascii_lowercase(f.autocomplete), "one-time-code")) return true;
  const std::string hint = base::ascii_lowercase(f.name + " " + f.id + " " + f.label);
  static constexpr std::string_view kWords[] = {"otp", "one-time", "onetime", "2fa", "totp", "mfa",
                                                "verification code", "sms code", "auth code", "authenticator"};
  return std::ranges::any_of(kWords, [&](std::string_view w) { return contains(hint, w); });
}

// The lowercased type decides first. The autocomplete is consulted only for email, ignoring case.
FieldKind kind_for(const LoginFormField& f, std::string_view t) {
  if (t == "email") return FieldKind::kEmail;
  if (t == "password") return FieldKind::kSecret;
  if (contains(base::ascii_lowercase(f.autocomplete), "email")) return FieldKind::kEmail;
  return FieldKind::kText;
}

// Whether an empty field looks like where the user name goes, judged by its
// name, id and label; a field naming a password never does.
bool names_a_user(const LoginFormField& f) {
  const std::array<std::string, 3> names{base::ascii_lowercase(f.name), base::ascii_lowercase(f.id), base::ascii_lowercase(f.label)};
  const auto any_contains = [&](std::string_view word) {
    return std::ranges::any_of(names, [&](const std::string& n) { return contains(n, word); });
  };
  // The password check comes first, so "password_hint" never names a user.
  if (any_contains("pass")) return false;
  for (std::string_view word : {"user", "login", "email", "account", "member"}) {
    if (any_contains(word)) return true;
  }
  return any_contains("name");
}

std::string label_for(const LoginFormField& f) {
  // Uses the first non-blank of label, name and id, trimmed. A nameless password input becomes
  // "Password".
  for (const std::string* text : {&f.label, &f.name, &f.id}) {
    if (!blank(*text)) return std::string(base::trim_unicode_whitespace(*text));
  }
  return base::ascii_iequals(f.type, "password") ? "Password" : "Field";
}

std::size_t count_password_inputs(std::span<const LoginFormField> fields) {
  return static_cast<std::size_t>(std::ranges::count_if(
      fields, [](const LoginFormField& f) { return base::ascii_iequals(f.type, "password"); }));
}

// Without an entry, this gives the default pair, minus the user name field when the user name is
// blank. With an entry, it keeps the entry's fields and replaces the first secret's value, or
// appends a Password field when there is no secret. The form's inputs are not used.
std::vector<VaultField> change_password_fields(const SaveLoginRequest& request, const vault::VaultEntry* existing) {
  if (existing == nullptr) {
    std::vector<VaultField> fields = default_fields(request.username, request.password);
    if (blank(request.username)) std::erase_if(fields, [](const VaultField& f) { return !vault::is_secret(f); });
    return fields;
  }
  std::vector<VaultField> fields = existing->fields;
  const auto secret = std::ranges::find_if(fields, vault::is_secret);
  if (secret != fields.end()) {
    secret->value = request.password;
  } else {
    fields.push_back(new_field("Password", request.password, FieldKind::kSecret));
  }
  return fields;
}

std::string trimmed_update_id(const SaveLoginRequest& request) {
  if (!request.update_entry_id) return {};
  return std::string(base::trim_unicode_whitespace(*request.update_entry_id));
}

// The existing related addresses, plus the request's host when the entry
// does not name it yet.
std::vector<std::string> merged_related_urls(const vault::VaultEntry& existing, std::string_view site_url) {
  std::vector<std::string> related = existing.related_urls;
  const auto host = normalize_host(site_url);
  // Nothing is added when the request's address does not normalise, or when its host equals the
  // entry's own site host.
  if (!host || normalize_host(existing.site_url) == host) return related;
  const bool named = std::ranges::any_of(related, [&](const std::string& r) { return normalize_host(r) == host; });
  if (!named) related.push_back(*host);
  return related;
}

}  // namespace

std::vector<VaultField> vault_fields_from_login_form(std::span<const LoginFormField> form_fields,
                                                     std::string_view username, std::string_view password) {
  std::vector<VaultField> fields;
  bool user_name_placed = false;
  bool password_placed = false;
  // Hands the user name to the first field that asks; every later field gets an empty value.
  const auto user_name_slot = [&]() -> std::string_view {
    if (user_name_placed) return {};
    user_name_placed = true;
    return username;
  };
  for (const LoginFormField& f : form_fields) {
    const std::string t = base::ascii_lowercase(f.type);
    if (is_skipped_input_type(t) || is_one_time_code(f)) continue;
    const FieldKind kind = kind_for(f, t);
    const std::string ac = base::ascii_lowercase(f.autocomplete);
    std::string value;
    if (!blank(f.value)) {
      value = f.value;
    } else if (kind == FieldKind::kSecret) {
      value = password;
    } else if (t == "email" || contains(ac, "username") || contains(ac, "email") || names_a_user(f)) {
      value = user_name_slot();
    }
    // Any non-blank value marks its slot as placed, even one the page filled. For example, a text
    // field holding "sam" stops the user name from being added later.
    if (!blank(value)) (kind == FieldKind::kSecret ? password_placed : user_name_placed) = true;
    fields.push_back(new_field(label_for(f), value, kind));
  }
  // Empty only when every input was skipped or there were no inputs.
  if (fields.empty()) return default_fields(username, password);
  if (!user_name_placed && !blank(username)) {
    const auto at = std::ranges::find_if(fields, [](const VaultField& f) { return !vault::is_secret(f); });
    // Inserted before the first non-secret field, or at the end when all fields are secrets. For
    // example, pin, nick becomes pin, Username, nick.
    fields.insert(at, user_name_field(username));
  }
  if (!password_placed && !blank(password)) fields.push_back(new_field("Password", password, FieldKind::kSecret));
  return fields;
}

vault::VaultEntry entry_from_save_request_merging(const SaveLoginRequest& request, const vault::VaultEntry* existing,
                                                  std::string_view now) {
  vault::VaultEntry entry;
  // Password inputs are counted ignoring case, so "Password" counts.
  if (count_password_inputs(request.form_fields) < 2) {
    entry.fields = vault_fields_from_login_form(request.form_fields, request.username, request.password);
  } else {
    entry.fields = change_password_fields(request, existing);
  }
  // Set even without an existing entry, so an id that did not load still names the saved entry.
  entry.id = trimmed_update_id(request);
  entry.title = request.title;
  entry.updated_at = std::string(now);
  if (existing == nullptr) {
    entry.site_url = request.site_url;
    entry.created_at = std::string(now);
  } else {
    entry.site_url = existing->site_url;
    entry.notes = existing->notes;
    entry.created_at = existing->created_at;
    entry.related_urls = merged_related_urls(*existing, request.site_url);
  }
  return entry;
}

Result<vault::VaultEntry> save_login(storage::Database& db, const vault::VaultKey& key,
                                     const SaveLoginRequest& request, std::string_view now) {
  std::optional<vault::VaultEntry> existing;
  if (const std::string id = trimmed_update_id(request); !id.empty()) {
    // A load failure is treated as no existing entry.
    if (auto loaded = vault::load_entry_by_id(db, key, id)) existing = std::move(*loaded);
  }
  return vault::upsert_entry(db, key, entry_from_save_request_merging(request, existing ? &*existing : nullptr, now));
}

}  // namespace login_autofill
