/*
 * Gathers the autofill state the shell reads, from the database and the vault session, and turns
 * it into a JSON object. Only the vault-configured read can fail; its error is returned before any
 * setting is read. The three flags come from autofill_flag.
 */
#include "login_autofill/status.h"

#include "login_autofill/autofill_settings.h"
#include "rpc/json.h"
#include "vault/keying.h"

namespace login_autofill {

Result<AutofillStatus> autofill_status(storage::Database& db, vault::VaultSession& session) {
  auto configured = vault::vault_is_configured(db);
  if (!configured) return fail(std::move(configured).error());
  AutofillStatus status;
  status.configured = *configured;
  status.unlocked = session.is_unlocked();
  status.autofill_enabled = autofill_flag(db, data::settings::kVaultAutofillEnabled);
  status.offer_save = autofill_flag(db, data::settings::kVaultOfferSave);
  status.save_http_logins = autofill_flag(db, data::settings::kVaultSaveHttpLogins);
  return status;
}

rpc::Json to_json(const AutofillStatus& status) {
  rpc::Json json = rpc::Json::object();
  json["autofillEnabled"] = status.autofill_enabled;
  json["configured"] = status.configured;
  json["offerSave"] = status.offer_save;
  json["saveHttpLogins"] = status.save_http_logins;
  json["unlocked"] = status.unlocked;
  return json;
}

}  // namespace login_autofill
