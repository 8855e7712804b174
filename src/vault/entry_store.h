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

// Every entry, newest `updated_at` column first. The first row that cannot be
// decrypted or decoded fails the whole call with decrypt_entry's error.
Result<std::vector<VaultEntry>> load_all_entries(storage::Database& db, const VaultKey& key);

// The summaries of load_all_entries, in its order.
Result<std::vector<VaultEntrySummary>> load_all_summaries(storage::Database& db, const VaultKey& key);

// Calls `each(view)` for every entry, with a view of its decrypted text that
// is valid only during the call (the text is wiped after it), and returns the
// numbers of the calls in load_all_entries's order (the calls that succeeded
// are numbered 0, 1, ...). The rows
// are read in storage order and sorted by their updated_at column here, which
// costs less than having SQLite sort them. When two rows share an updated_at,
// or one fails, that walk is given up and every row is visited again in
// SQLite's order: `each` may then see a row twice, and the error is that of
// the first failing row in load_all_entries's order.
Result<std::vector<std::size_t>> visit_entries(storage::Database& db, const VaultKey& key,
                                               const std::function<Result<void>(const EntryView& view)>& each);

// The entry stored under exactly `id`; "Query returned no rows" when none.
Result<VaultEntry> load_entry_by_id(storage::Database& db, const VaultKey& key, std::string_view id);

// Deletes the row of exactly `id`; "vault entry not found" when none. Needs
// no key.
Result<void> delete_entry_by_id(storage::Database& db, std::string_view id);

// Decrypts and decodes one row. Errors: "invalid vault nonce" (not 12
// bytes), "vault decrypt failed — wrong password or corrupted data", "invalid
// vault payload json: " + the reader's reason (which never quotes the text).
Result<VaultEntry> decrypt_entry(const VaultKey& key, std::string_view nonce, std::string_view ciphertext);

}  // namespace vault
