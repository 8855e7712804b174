// The in-memory vault session: the key of an unlocked vault, or nothing.
#pragma once

namespace vault {

// Placeholder until the vault lands: a session that is always locked.
class VaultSession {
 public:
  bool is_unlocked() const { return false; }
  void lock() {}
};

}  // namespace vault
