/*
 * Implements the master-password rules and the vault's setup, unlock and reset over three vault
 * settings: the salt, the unlock check and the legacy password hash. Setup derives a key from a
 * fresh salt, seals the fixed check text with it and stores salt and check in one transaction.
 * Unlock proves a derived key either by opening the stored check or, for a vault with only a
 * legacy hash, by verifying that hash and then writing a new check. Only a proven key reaches
 * VaultSession::store_key.
 */
#include "vault/keying.h"

#include <openssl/crypto.h>
#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include "base/base64.h"
#include "vault/cipher.h"
#include "vault/key_derivation.h"
#include "vault/password_hash.h"
#include "vault/random.h"
#include "vault/vault_settings.h"

namespace vault {
namespace {

constexpr std::size_t kMinPasswordChars = 8;
// 32 bytes become 44 Base64 characters; derive_vault_key refuses salts under 16 decoded bytes.
constexpr std::size_t kSaltSize = 32;

struct PasswordShape {
  std::size_t chars = 0;
  bool has_letter = false;
  bool has_digit = false;
};

PasswordShape shape_of(std::string_view password) {
  PasswordShape shape;
  const auto* p = reinterpret_cast<const std::uint8_t*>(password.data());
  const auto n = static_cast<std::int32_t>(password.size());
  for (std::int32_t i = 0; i < n;) {
    UChar32 c;
    // An ill-formed sequence yields a negative c and still counts as one character, but as neither
    // digit nor letter. Only ASCII 0-9 count as digits.
    U8_NEXT(p, i, n, c);
    ++shape.chars;
    if (c >= '0' && c <= '9') shape.has_digit = true;
    else if (c >= 0 && u_isUAlphabetic(c)) shape.has_letter = true;
  }
  return shape;
}

// Whether `key` opens the stored unlock check (Base64 text).
Result<bool> key_opens_check(const VaultKey& key, std::string_view check_b64) {
  auto check = base::base64_decode(check_b64);
  if (!check) return fail("invalid unlock check: " + check.error());
  // A check no longer than the nonce holds no ciphertext at all, so this is a data error, not a
  // wrong password.
  if (check->size() <= kNonceSize) return fail("invalid unlock check");
  const std::string_view all = *check;
  auto opened = open(key, all.substr(0, kNonceSize), all.substr(kNonceSize));
  // A failed open, such as a 13-byte check shorter than the tag, is reported as a wrong key.
  if (!opened) return false;
  // Length is compared first, so CRYPTO_memcmp never reads past either buffer; the byte comparison
  // runs in constant time.
  const bool same = opened->size() == kUnlockCheckText.size() &&
                    CRYPTO_memcmp(opened->data(), kUnlockCheckText.data(), kUnlockCheckText.size()) == 0;
  wipe(*opened);
  return same;
}

Result<void> unlock_with_check(VaultSession& session, std::string_view master_password,
                               std::string_view salt, std::string_view check) {
  auto key = derive_vault_key(master_password, salt);
  if (!key) return fail(std::move(key).error());
  auto right = key_opens_check(*key, check);
  if (!right) return fail(std::move(right).error());
  if (!*right) return fail("Incorrect master password");
  return session.store_key(*key, salt);
}

// Vaults made before the unlock check kept an Argon2 hash of the master
// password; once it verifies, the vault is moved to the unlock check.
Result<void> unlock_with_hash(storage::Database& db, VaultSession& session, std::string_view master_password,
                              std::string_view salt, std::string_view phc) {
  auto stored = parse_password_hash(phc);
  if (!stored) return fail(std::move(stored).error());
  // The hash is verified before deriving, using the hash's own parameters and salt, not the
  // vault's.
  if (!verify_password(*stored, master_password)) return fail("Incorrect master password");
  auto key = derive_vault_key(master_password, salt);
  if (!key) return fail(std::move(key).error());
  auto check = build_unlock_check(*key);
  if (!check) return fail(std::move(check).error());
  // Written before store_key, so later unlocks take the check path; the legacy hash row stays.
  if (auto ok = write_vault_setting(db, kUnlockCheckKey, *check); !ok) return ok;
  return session.store_key(*key, salt);
}

}  // namespace

Result<void> check_master_password(std::string_view master_password) {
  const PasswordShape shape = shape_of(master_password);
  if (shape.chars < kMinPasswordChars) return fail("Master password must be at least 8 characters");
  if (!shape.has_letter || !shape.has_digit) return fail("Master password must mix letters and numbers");
  return {};
}

Result<bool> vault_is_configured(storage::Database& db) {
  auto salt = read_vault_setting(db, kKdfSaltKey);
  if (!salt) return fail(std::move(salt).error());
  auto check = read_vault_setting(db, kUnlockCheckKey);
  if (!check) return fail(std::move(check).error());
  auto hash = read_vault_setting(db, kPasswordHashKey);
  if (!hash) return fail(std::move(hash).error());
  // A salt alone does not count, and a failed read of any of the three rows fails the call.
  return salt->has_value() && (check->has_value() || hash->has_value());
}

Result<std::string> build_unlock_check(const VaultKey& key) {
  auto sealed = seal(key, kUnlockCheckText);
  if (!sealed) return fail("vault unlock check failed: " + sealed.error());
  return base::base64_encode(sealed->nonce + sealed->ciphertext);
}

Result<void> setup(storage::Database& db, VaultSession& session, std::string_view master_password,
                   std::string_view confirm) {
  if (auto ok = check_master_password(master_password); !ok) return ok;
  if (confirm != master_password) return fail("Passwords do not match");
  auto configured = vault_is_configured(db);
  if (!configured) return fail(std::move(configured).error());
  if (*configured) return fail("Vault is already configured");

  auto salt_bytes = random_bytes(kSaltSize);
  if (!salt_bytes) return fail(std::move(salt_bytes).error());
  const std::string salt = base::base64_encode(*salt_bytes);
  auto key = derive_vault_key(master_password, salt);
  if (!key) return fail(std::move(key).error());
  auto check = build_unlock_check(*key);
  if (!check) return fail(std::move(check).error());
  // Begun only after derivation and sealing succeed, so it spans just the writes and store_key.
  auto transaction = storage::Transaction::begin(db);
  if (!transaction) return fail(std::move(transaction).error());
  if (auto ok = write_vault_setting(db, kKdfSaltKey, salt); !ok) return ok;
  if (auto ok = write_vault_setting(db, kUnlockCheckKey, *check); !ok) return ok;
  if (auto ok = session.store_key(*key, salt); !ok) return ok;
  // The key is already in the session, so a failed commit locks it again.
  if (auto ok = transaction->commit(); !ok) {
    session.lock();
    return ok;
  }
  return {};
}

Result<void> unlock(storage::Database& db, VaultSession& session, std::string_view master_password) {
  auto salt = read_vault_setting(db, kKdfSaltKey);
  if (!salt) return fail(std::move(salt).error());
  if (!*salt) return fail("Vault is not set up yet");
  auto check = read_vault_setting(db, kUnlockCheckKey);
  if (!check) return fail(std::move(check).error());
  auto hash = read_vault_setting(db, kPasswordHashKey);
  if (!hash) return fail(std::move(hash).error());
  // A stored check wins over a legacy hash, which is used only when no check row exists.
  if (*check) return unlock_with_check(session, master_password, **salt, **check);
  if (!*hash) return fail("Vault data is corrupt — try resetting the vault.");
  return unlock_with_hash(db, session, master_password, **salt, **hash);
}

Result<void> reset(storage::Database& db, VaultSession& session) {
  auto transaction = storage::Transaction::begin(db);
  if (!transaction) return fail(std::move(transaction).error());
  if (auto ok = db.exec("DELETE FROM vault_entries"); !ok) return ok;
  if (auto ok = db.exec("DELETE FROM vault_settings"); !ok) return ok;
  if (auto ok = transaction->commit(); !ok) return ok;
  // Locked only after a successful commit, so a failed reset leaves the session as it was.
  session.lock();
  return {};
}

}  // namespace vault
