// Finding the stored login a page submission belongs to. Each look-up
// decrypts every entry, newest first, and takes the first of the host's
// entries (entry_matches_host) that fits.
#pragma once

#include <optional>
#include <string_view>

#include "base/result.h"
#include "storage/database.h"
#include "vault/entry.h"
#include "vault/vault_key.h"

namespace login_autofill {

// The entry of `host` with a field that is not "secret" whose trimmed value
// equals the trimmed `username` ignoring ASCII case. Nothing for a blank
// user name.
Result<std::optional<vault::VaultEntry>> find_entry_for_update(storage::Database& db, const vault::VaultKey& key,
                                                               std::string_view host, std::string_view username);

// The entry of `host` with a "secret" field holding exactly `password`.
// Nothing for an empty password.
Result<std::optional<vault::VaultEntry>> find_entry_by_password(storage::Database& db, const vault::VaultKey& key,
                                                                std::string_view host, std::string_view password);

// True when the user name's entry (find_entry_for_update) has a "secret"
// field holding exactly `password`.
Result<bool> entry_already_current(storage::Database& db, const vault::VaultKey& key, std::string_view host,
                                   std::string_view username, std::string_view password);

// True when some entry of `host` holds exactly `password` in a "secret"
// field; false for an empty password.
Result<bool> host_already_stores_password(storage::Database& db, const vault::VaultKey& key, std::string_view host,
                                          std::string_view password);

}  // namespace login_autofill
