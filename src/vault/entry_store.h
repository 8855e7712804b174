// Vault entries in the profile database: each row holds the entry's id, its
// two timestamps, a nonce and the AES-256-GCM encryption of the entry's stored
// JSON form. Everything else about an entry is only inside the ciphertext.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"
#include "storage/database.h"
#include "vault/entry.h"
#include "vault/entry_view.h"
#include "vault/vault_key.h"

namespace vault {

// Saves `entry`. A blank id (empty after trimming Unicode white space) gets a
// new UUID and `created_at` = now; a non-blank id and its `created_at` are
// kept as given. `updated_at` = now. An existing row keeps its `created_at`
// column while its nonce, ciphertext and `updated_at` are replaced. Returns
// the entry as stored. Errors: "At least one login field is required",
// "failed to encode vault payload: ...", "vault encrypt failed: ...", SQLite's
// message.
Result<VaultEntry> upsert_entry(storage::Database& db, const VaultKey& key, VaultEntry entry);

// A row is unreadable when it cannot be decrypted or decoded under the key,
// or when it opens as another entry (its entry's own id differs from the
// row's id, as when a row's nonce and ciphertext were copied from another
// row). Listings skip unreadable rows: one damaged row costs only itself.
// When `unreadable_ids` is given, the ids of the skipped rows are appended
// to it, newest first.

// Every readable entry, newest `updated_at` column first.
Result<std::vector<VaultEntry>> load_all_entries(storage::Database& db, const VaultKey& key,
                                                 std::vector<std::string>* unreadable_ids = nullptr);

// The summaries of load_all_entries, in its order.
Result<std::vector<VaultEntrySummary>> load_all_summaries(storage::Database& db, const VaultKey& key,
                                                          std::vector<std::string>* unreadable_ids = nullptr);

// Calls `each(view)` for every readable entry, newest first, with a view of
// its decrypted text that is valid only during the call (the text is wiped
// after it), once per entry. Fails with SQLite's message or the first error
// of `each`, which ends the walk.
Result<void> visit_entries(storage::Database& db, const VaultKey& key,
                           const std::function<Result<void>(const EntryView& view)>& each,
                           std::vector<std::string>* unreadable_ids = nullptr);

// The entry stored under exactly `id`; "Query returned no rows" when none;
// decrypt_entry's errors, and its decrypt error for a row that opens as
// another entry.
Result<VaultEntry> load_entry_by_id(storage::Database& db, const VaultKey& key, std::string_view id);

// Deletes the row of exactly `id`; "vault entry not found" when none. Needs
// no key.
Result<void> delete_entry_by_id(storage::Database& db, std::string_view id);

// Decrypts and decodes one row. Errors: "invalid vault nonce" (not 12
// bytes), "vault decrypt failed — wrong password or corrupted data", "invalid
// vault payload json: " + the reader's reason (which never quotes the text).
Result<VaultEntry> decrypt_entry(const VaultKey& key, std::string_view nonce, std::string_view ciphertext);

}  // namespace vault
