/*
 * Implements the non-template VaultSession members, each taking the guarded lock first; once
 * poisoned, is_unlocked reports false, lock does nothing and store_key fails.
 */
#include "vault/session.h"

namespace vault {

bool VaultSession::is_unlocked() {
  auto state = state_.lock();
  return state && (*state)->has_key;
}

void VaultSession::lock() {
  auto state = state_.lock();
  if (!state) return;
  (*state)->key.wipe();
  (*state)->has_key = false;
}

Result<void> VaultSession::store_key(const VaultKey& key, std::string_view salt) {
  auto state = state_.lock();
  if (!state) return fail(std::move(state).error());
  (*state)->key = key;  // assignment wipes the old bytes first
  (*state)->salt = salt;
  (*state)->has_key = true;
  return {};
}

}  // namespace vault
