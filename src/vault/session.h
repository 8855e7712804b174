// The in-memory vault session: the key of an unlocked vault, or nothing.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "base/guarded.h"
#include "base/result.h"
#include "storage/database.h"
#include "vault/vault_key.h"
#include "vault/vault_settings.h"

namespace vault {

// A lock around an optional VaultKey. The vault is unlocked exactly when a key
// is held. The key lives in the session's own storage and is wiped there on
// lock, on replacement and when the session is destroyed.
//
// A holder that leaves the lock by an exception poisons the session: from then
// on it counts as locked, `lock` does nothing, and `store_key` and key users
// fail with "poisoned lock: another task failed inside".
class VaultSession {
 public:
  VaultSession() = default;
  VaultSession(const VaultSession&) = delete;
  VaultSession& operator=(const VaultSession&) = delete;
  ~VaultSession() = default;  // the key wipes itself

  // True when a key is held; false when none is held or the lock is poisoned.
  bool is_unlocked();

  // Wipes and drops any held key.
  void lock();

  // Wipes any held key, then holds a copy of `key`, derived with the stored
  // `salt`. Fails, holding nothing, when the session is poisoned: a setup or
  // unlock must not report success while the vault stays locked.
  [[nodiscard]] Result<void> store_key(const VaultKey& key, std::string_view salt);

  // Runs `op(const VaultKey&)` with the session locked and returns its result.
  // Fails with "poisoned lock: another task failed inside" or "Vault is
  // locked" without calling `op`.
  template <class F>
  auto with_key(F&& op) -> decltype(op(std::declval<const VaultKey&>()));

  // As with_key, after checking (one small read) that `db` still holds the
  // salt the key was derived with. Another process may have reset the vault
  // and set it up again under a new password; a key of the old vault would
  // then write entries that no one can read. When the salt differs or is
  // gone, the key is wiped, the session locked, and the call fails with
  // kStaleKeyMessage without calling `op`.
  template <class F>
  auto with_current_key(storage::Database& db, F&& op) -> decltype(op(std::declval<const VaultKey&>()));

  static constexpr const char* kStaleKeyMessage =
      "The vault was reset or set up again elsewhere. Unlock it again.";

  // Marks the session as poisoned (tests).
  void poison() { state_.poison(); }
  // The storage the key is held in (tests check that it is zero).
  std::span<const std::uint8_t, VaultKey::kSize> key_storage_for_testing() const {
    return state_.unguarded_for_testing().key.bytes();
  }

 private:
  struct State {
    VaultKey key;
    std::string salt;  // the stored salt the key was derived with
    bool has_key = false;
  };

  static constexpr const char* kPoisonedMessage = "poisoned lock: another task failed inside";

  base::Guarded<State> state_{kPoisonedMessage};
};

template <class F>
auto VaultSession::with_key(F&& op) -> decltype(op(std::declval<const VaultKey&>())) {
  auto state = state_.lock();
  if (!state) return fail(std::move(state).error());
  if (!(*state)->has_key) return fail(Error::locked("Vault is locked"));
  return op(static_cast<const VaultKey&>((*state)->key));
}
template <class F>
auto VaultSession::with_current_key(storage::Database& db, F&& op) -> decltype(op(std::declval<const VaultKey&>())) {
  auto state = state_.lock();
  if (!state) return fail(std::move(state).error());
  if (!(*state)->has_key) return fail(Error::locked("Vault is locked"));
  auto salt = read_vault_setting(db, kKdfSaltKey);
  if (!salt) return fail(std::move(salt).error());
  if (!*salt || **salt != (*state)->salt) {
    (*state)->key.wipe();
    (*state)->has_key = false;
    return fail(kStaleKeyMessage);
  }
  return op(static_cast<const VaultKey&>((*state)->key));
}

// Key-dependent work on `db`: `op(const VaultKey&)` under the session lock,
// with the key checked against the stored salt (VaultSession::with_current_key).
template <class F>
auto with_vault_key(VaultSession& session, storage::Database& db, F&& op)
    -> decltype(op(std::declval<const VaultKey&>())) {
  return session.with_current_key(db, std::forward<F>(op));
}

}  // namespace vault
