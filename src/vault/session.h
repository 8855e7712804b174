// The in-memory vault session: the key of an unlocked vault, or nothing.
#pragma once

#include <exception>
#include <mutex>
#include <span>
#include <utility>

#include "base/result.h"
#include "vault/vault_key.h"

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
  ~VaultSession() = default;  // key_ wipes itself

  // True when a key is held; false when none is held or the lock is poisoned.
  bool is_unlocked();

  // Wipes and drops any held key.
  void lock();

  // Wipes any held key, then holds a copy of `key`. Fails, holding nothing,
  // when the session is poisoned: a setup or unlock must not report success
  // while the vault stays locked.
  [[nodiscard]] Result<void> store_key(const VaultKey& key);

  // Runs `op(const VaultKey&)` with the session locked and returns its result.
  // Fails with "poisoned lock: another task failed inside" or "Vault is
  // locked" without calling `op`.
  template <class F>
  auto with_key(F&& op) -> decltype(op(std::declval<const VaultKey&>()));

  // Marks the session as poisoned (tests).
  void poison();
  // The storage the key is held in (tests check that it is zero).
  std::span<const std::uint8_t, VaultKey::kSize> key_storage_for_testing() const { return key_.bytes(); }

 private:
  // Holds the mutex; poisons the session when left by an exception.
  class Hold {
   public:
    explicit Hold(VaultSession& s) : session_(s), lock_(s.mutex_), exceptions_(std::uncaught_exceptions()) {}
    Hold(const Hold&) = delete;
    Hold& operator=(const Hold&) = delete;
    ~Hold() {
      if (std::uncaught_exceptions() > exceptions_) session_.poisoned_ = true;
    }

   private:
    VaultSession& session_;
    std::lock_guard<std::mutex> lock_;
    int exceptions_;
  };

  static constexpr const char* kPoisonedMessage = "poisoned lock: another task failed inside";

  std::mutex mutex_;
  VaultKey key_;
  bool has_key_ = false;
  bool poisoned_ = false;
};

template <class F>
auto VaultSession::with_key(F&& op) -> decltype(op(std::declval<const VaultKey&>())) {
  Hold hold(*this);
  if (poisoned_) return fail(kPoisonedMessage);
  if (!has_key_) return fail("Vault is locked");
  return op(static_cast<const VaultKey&>(key_));
}

// Key-dependent work: `op(const VaultKey&)` under the session lock.
template <class F>
auto with_vault_key(VaultSession& session, F&& op) -> decltype(op(std::declval<const VaultKey&>())) {
  return session.with_key(std::forward<F>(op));
}

}  // namespace vault
