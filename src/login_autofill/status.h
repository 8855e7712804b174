// What the shell reads before it offers autofill or a save.
#pragma once

#include "base/result.h"
#include "rpc/json_fwd.h"
#include "storage/database.h"
#include "vault/session.h"

namespace login_autofill {

struct AutofillStatus {
  bool configured = false;
  bool unlocked = false;
  bool autofill_enabled = false;  // vault_autofill_enabled
  bool offer_save = false;        // vault_offer_save
  bool save_http_logins = false;  // vault_save_http_logins

  bool operator==(const AutofillStatus&) const = default;
};

// Fails only when whether the vault is configured cannot be read; settings
// that cannot be read take their defaults.
Result<AutofillStatus> autofill_status(storage::Database& db, vault::VaultSession& session);

// {"autofillEnabled", "configured", "offerSave", "saveHttpLogins", "unlocked"}
rpc::Json to_json(const AutofillStatus& status);

}  // namespace login_autofill
