#include "vault/session.h"

namespace vault {

bool VaultSession::is_unlocked() {
  Hold hold(*this);
  return !poisoned_ && has_key_;
}

void VaultSession::lock() {
  Hold hold(*this);
  if (poisoned_) return;
  key_.wipe();
  has_key_ = false;
}

Result<void> VaultSession::store_key(const VaultKey& key) {
  Hold hold(*this);
  if (poisoned_) return fail(kPoisonedMessage);
  key_ = key;  // assignment wipes the old bytes first
  has_key_ = true;
  return {};
}

void VaultSession::poison() {
  std::lock_guard hold(mutex_);
  poisoned_ = true;
}

}  // namespace vault
