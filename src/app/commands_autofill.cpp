// Commands of login autofill: the page scripts, matching stored logins to a
// page and filling one in, and the decisions behind save offers. Handlers
// take the database lock and, where the key is needed, the session lock
// inside it.
#include <array>
#include <iostream>

#include "app/command.h"
#include "app/core.h"
#include "base/text.h"
#include "base/time.h"
#include "login_autofill/fill.h"
#include "login_autofill/form_field.h"
#include "login_autofill/login_event.h"
#include "login_autofill/login_lookup.h"
#include "login_autofill/matching.h"
#include "login_autofill/never_save.h"
#include "login_autofill/save_login.h"
#include "login_autofill/save_offer.h"
#include "login_autofill/save_request.h"
#include "login_autofill/scripts.h"
#include "login_autofill/status.h"
#include "rpc/args.h"
#include "rpc/json.h"
#include "vault/cipher.h"
#include "vault/entry_store.h"
#include "vault/secret_string.h"
#include "vault/session.h"

namespace app {
namespace {

using rpc::Json;

// Answers the page probe script as a JSON string; neither the database nor the vault is touched.
Result<Json> run_vault_autofill_script(Core&, const rpc::Value&) {
  return Json(std::string(login_autofill::probe_script()));
}

Result<Json> run_vault_autofill_hook_script(Core&, const rpc::Value&) {
  return Json(std::string(login_autofill::hook_script()));
}

// The status is computed under the database lock, and its error is passed on unchanged.
Result<Json> run_vault_autofill_status(Core& core, const rpc::Value&) {
  return with_db(core, [&](storage::Database& db) -> Result<Json> {
    auto status = login_autofill::autofill_status(db, core.vault());
    if (!status) return fail(std::move(status).error());
    return login_autofill::to_json(*status);
  });
}

// A locked vault answers an empty list without running the match; whether it
// is unlocked is read before the database lock is taken.
Result<Json> run_vault_match_logins(Core& core, const rpc::Value& args) {
  // Without a host the command fails even when the vault is locked.
  auto host = rpc::arg_str(args, "host");
  if (!host) return fail(std::move(host).error());
  if (!core.vault().is_unlocked()) return Json::array();
  return with_db(core, [&](storage::Database& db) -> Result<Json> {
    // The match and the conversion to summaries both run inside with_vault_key, so the key is used
    // only within that call.
    return vault::with_vault_key(core.vault(), db, [&](const vault::VaultKey& key) -> Result<Json> {
      auto matches = login_autofill::match_logins_for_host(db, key, *host);
      if (!matches) return fail(std::move(matches).error());
      Json list = Json::array();
      for (auto& summary : *matches) list.push_back(vault::to_json(std::move(summary)));
      return list;
    });
  });
}

// `formFields`, else `form_fields`; neither (or null) is an empty list.
Result<std::vector<login_autofill::LoginFormField>> form_fields_arg(const rpc::Value& args) {
  // Example: {"formFields": null, "form_fields": [...]} reads form_fields, because a null member
  // counts as absent.
  const rpc::Value* member = rpc::arg_member(args, "formFields");
  if (member == nullptr || member->is_null()) member = rpc::arg_member(args, "form_fields");
  if (member == nullptr || member->is_null()) return std::vector<login_autofill::LoginFormField>();
  auto fields = login_autofill::decode_form_fields(*member);
  // The decoder's error is prefixed so the caller can tell which argument was bad.
  if (!fields) return fail("bad formFields: " + fields.error());
  return fields;
}

// `formId` and `formAction`, when the shell names the form the page reported:
// the fill script then fills that form and no other.
Result<Json> run_vault_apply_fill(Core& core, const rpc::Value& args) {
  // The entry id is read from `entryId` or `id`.
  auto id = rpc::arg_str_either(args, "entryId", "id");
  if (!id) return fail(std::move(id).error());
  auto fields = form_fields_arg(args);
  if (!fields) return fail(std::move(fields).error());
  const login_autofill::ReportedForm form{rpc::arg_str_opt(args, "formId"), rpc::arg_str_opt(args, "formAction")};
  return with_db(core, [&](storage::Database& db) -> Result<Json> {
    return vault::with_vault_key(core.vault(), db, [&](const vault::VaultKey& key) -> Result<Json> {
      auto entry = vault::load_entry_by_id(db, key, *id);
      if (!entry) return fail(std::move(entry).error());
      // The answer is {"script": ...}, the fill script built from the entry, the page's fields and
      // the reported form.
      auto script = login_autofill::apply_fill(*entry, *fields, form);
      if (!script) return fail(std::move(script).error());
      Json json = Json::object();
      json["script"] = std::move(*script);
      return json;
    });
  });
}

Result<Json> run_vault_should_offer_save(Core& core, const rpc::Value& args) {
  auto host = rpc::arg_str(args, "host");
  if (!host) return fail(std::move(host).error());
  const std::string page_url = rpc::arg_str_opt(args, "pageUrl").value_or("");
  const std::string username = rpc::arg_str_opt(args, "username").value_or("");
  // Missing page URL, username or password become empty strings rather than errors.
  const vault::SecretString password{rpc::arg_str_opt(args, "password").value_or("")};
  return with_db(core, [&](storage::Database& db) -> Result<Json> {
    // When this first decision is no, the answer is false before the vault is looked at; the
    // decision logs to the error stream.
    auto offer = login_autofill::should_offer_save(db, *host, page_url, password.text(), std::cerr);
    if (!offer) return fail(std::move(offer).error());
    if (!*offer) return Json(false);
    // Without the key stored logins cannot be compared: offer.
    if (!core.vault().is_unlocked()) return Json(true);
    auto current = vault::with_vault_key(core.vault(), db, [&](const vault::VaultKey& key) -> Result<bool> {
      // A username that is empty or only whitespace counts as none: then any stored login for the
      // host with the same password makes it current, e.g. username "  " goes to
      // host_already_stores_password.
      if (!base::trim_unicode_whitespace(username).empty()) {
        return login_autofill::entry_already_current(db, key, *host, username, password.text());
      }
      return login_autofill::host_already_stores_password(db, key, *host, password.text());
    });
    if (!current) return fail(std::move(current).error());
    // Logs why no offer is made, so a declined offer can be traced.
    if (*current) login_autofill::note_no_offer(std::cerr, *host, "already stored unchanged");
    // True, an offer, only when no unchanged login is stored.
    return Json(!*current);
  });
}

Result<Json> run_vault_find_login_update(Core& core, const rpc::Value& args) {
  auto host = rpc::arg_str(args, "host");
  if (!host) return fail(std::move(host).error());
  const std::string username = rpc::arg_str_opt(args, "username").value_or("");
  const vault::SecretString current_password{rpc::arg_str_opt(args, "currentPassword").value_or("")};
  return with_db(core, [&](storage::Database& db) -> Result<Json> {
    return vault::with_vault_key(core.vault(), db, [&](const vault::VaultKey& key) -> Result<Json> {
      auto found = login_autofill::find_entry_for_update(db, key, *host, username);
      // The password lookup runs only when the username lookup succeeded but found nothing; an
      // error from the first lookup is passed on instead.
      if (found && !*found) found = login_autofill::find_entry_by_password(db, key, *host, current_password.text());
      if (!found) return fail(std::move(found).error());
      // No matching entry answers JSON null rather than an error.
      if (!*found) return Json();
      return vault::to_json(vault::summarize_entry(**found));
    });
  });
}

Result<Json> run_vault_save_login(Core& core, const rpc::Value& args) {
  // Only an absent member fails here; a present null still goes to the decoder.
  const rpc::Value* member = rpc::arg_member(args, "request");
  if (member == nullptr) return fail("missing required argument `request`");
  auto request = login_autofill::decode_save_request(*member);
  if (!request) return fail("bad request: " + request.error());
  // The result is held rather than returned so the password can be wiped afterwards.
  auto result = with_db(core, [&](storage::Database& db) -> Result<Json> {
    return vault::with_vault_key(core.vault(), db, [&](const vault::VaultKey& key) -> Result<Json> {
      auto saved = login_autofill::save_login(db, key, *request, base::now_rfc3339());
      if (!saved) return fail(std::move(saved).error());
      return vault::to_json(*saved);
    });
  });
  // Runs after with_db returns, so the password is wiped whether the save succeeded or failed; the
  // earlier returns happen before any request exists.
  vault::wipe(request->password);
  return result;
}

Result<Json> run_vault_deny_save_for_host(Core& core, const rpc::Value& args) {
  auto host = rpc::arg_str(args, "host");
  if (!host) return fail(std::move(host).error());
  return with_db(core, [&](storage::Database& db) -> Result<Json> {
    // Adds the host to the never-save list; success answers JSON null.
    if (auto ok = login_autofill::append_never_save_host(db, *host); !ok) return fail(std::move(ok).error());
    return Json();
  });
}

Result<Json> run_vault_parse_probe_result(Core&, const rpc::Value& args) {
  auto raw = rpc::arg_str(args, "raw");
  if (!raw) return fail(std::move(raw).error());
  auto event = login_autofill::parse_login_form_probe_result(*raw);
  // The raw text is wiped right after parsing, before either answer; an unparsable result answers
  // null rather than an error.
  vault::wipe(*raw);
  if (!event) return Json();
  return login_autofill::to_json(*event);
}

// Entries are listed in alphabetical order of name.
constexpr std::array kCommands{
    Command{"vault_apply_fill", &run_vault_apply_fill},
    Command{"vault_autofill_hook_script", &run_vault_autofill_hook_script},
    Command{"vault_autofill_script", &run_vault_autofill_script},
    Command{"vault_autofill_status", &run_vault_autofill_status},
    Command{"vault_deny_save_for_host", &run_vault_deny_save_for_host},
    Command{"vault_find_login_update", &run_vault_find_login_update},
    Command{"vault_match_logins", &run_vault_match_logins},
    Command{"vault_parse_probe_result", &run_vault_parse_probe_result},
    Command{"vault_save_login", &run_vault_save_login},
    Command{"vault_should_offer_save", &run_vault_should_offer_save},
};

}  // namespace

// The span views the static table, so it stays valid for the whole run of the program.
std::span<const Command> autofill_commands() { return kCommands; }

}  // namespace app
