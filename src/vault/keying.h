// Setting up, unlocking and resetting the vault: the master password rules,
// the stored salt and unlock check, and the session key.
#pragma once

#include <string>
#include <string_view>

#include "base/result.h"
#include "storage/database.h"
#include "vault/session.h"
#include "vault/vault_key.h"

namespace vault {

// The fixed text whose encryption proves a derived key right. Never shown.
inline constexpr std::string_view kUnlockCheckText = "ORVANTA_VAULT_OK";
static_assert(kUnlockCheckText.size() == 16);

// At least 8 Unicode scalar values: else "Master password must be at least 8
// characters". At least one alphabetic character (Unicode Alphabetic) and one
// ASCII digit: else "Master password must mix letters and numbers".
Result<void> check_master_password(std::string_view master_password);

// True when `kdf_salt` is stored together with `unlock_check` or
// `password_hash` (an empty value counts as stored).
Result<bool> vault_is_configured(storage::Database& db);

// A fresh unlock check: Base64 of a random 12-byte nonce followed by the
// encrypted check text and its tag (60 characters). Errors read "vault unlock
// check failed: " + the cipher's reason.
Result<std::string> build_unlock_check(const VaultKey& key);

// Creates the vault (new salt and unlock check) and leaves it unlocked.
// Checks, in order: the password rules, "Passwords do not match", an error of
// vault_is_configured, "Vault is already configured". Existing entries are not
// touched. Salt and unlock check are stored in one transaction; on any
// failure neither is stored and the session holds no key.
Result<void> setup(storage::Database& db, VaultSession& session, std::string_view master_password,
                   std::string_view confirm);

// Derives the key and, when it is proven right, holds it in `session`
// (replacing and wiping any key held before). Failures leave the session as
// it was: "Vault is not set up yet", "Incorrect master password", "Vault data
// is corrupt — try resetting the vault.", "invalid unlock check[: ...]",
// errors of the key derivation, the hash parser or the database. A vault that
// has only a legacy `password_hash` gains an `unlock_check` on success.
Result<void> unlock(storage::Database& db, VaultSession& session, std::string_view master_password);

// Deletes every entry and every vault setting in one transaction, then locks
// the session; on failure nothing is deleted and the session is unchanged.
// Asks for no confirmation; the caller does.
Result<void> reset(storage::Database& db, VaultSession& session);

}  // namespace vault
