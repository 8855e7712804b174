#include "vault/vault_key.h"

#include <openssl/crypto.h>

#include <algorithm>

namespace vault {

VaultKey::VaultKey(std::span<const std::uint8_t, kSize> bytes) { std::ranges::copy(bytes, bytes_.begin()); }

VaultKey::VaultKey(const VaultKey& other) : bytes_(other.bytes_) {}

VaultKey::VaultKey(VaultKey&& other) noexcept : bytes_(other.bytes_) { other.wipe(); }

VaultKey& VaultKey::operator=(const VaultKey& other) {
  if (this != &other) {
    wipe();
    bytes_ = other.bytes_;
  }
  return *this;
}

VaultKey& VaultKey::operator=(VaultKey&& other) noexcept {
  if (this != &other) {
    wipe();
    bytes_ = other.bytes_;
    other.wipe();
  }
  return *this;
}

VaultKey::~VaultKey() { wipe(); }

// OPENSSL_cleanse, unlike memset, is not removed as a dead store before the
// storage is released.
void VaultKey::wipe() noexcept { OPENSSL_cleanse(bytes_.data(), bytes_.size()); }

}  // namespace vault
