// Whether to offer saving a login the user just submitted on a page. Every
// refusal is also written as one diagnostic line:
//   "[core:vault.offer] no save offer for " + host + ": " + reason
// The line carries the host as received and never a user name or password.
#pragma once

#include <ostream>
#include <string_view>

#include "base/result.h"
#include "storage/database.h"

namespace login_autofill {

// Writes the diagnostic line for a refused offer.
void note_no_offer(std::ostream& diagnostics, std::string_view host, std::string_view reason);

// The decision before stored entries are looked at. Refused, in this order:
// "empty password" (blank after trimming), "offer-save setting off",
// "vault not configured", "unparseable host", "host on never-save list",
// "non-https page and save-on-http disabled" (a page address not starting
// with exactly "https://" while vault_save_http_logins is off). Fails only
// when whether the vault is configured cannot be read.
Result<bool> should_offer_save(storage::Database& db, std::string_view host, std::string_view page_url,
                               std::string_view password, std::ostream& diagnostics);

}  // namespace login_autofill
