// The stored logins offered on a page.
#pragma once

#include <string_view>
#include <vector>

#include "base/result.h"
#include "storage/database.h"
#include "vault/entry.h"
#include "vault/vault_key.h"

namespace login_autofill {

// The summaries of the entries that belong to `host` (entry_matches_host),
// the most recently saved first (updated_at compared as text; stable).
// Decrypts every entry; one that does not decrypt fails the whole call.
// "invalid host" when `host` normalises to nothing.
Result<std::vector<vault::VaultEntrySummary>> match_logins_for_host(storage::Database& db, const vault::VaultKey& key,
                                                                    std::string_view host);

}  // namespace login_autofill
