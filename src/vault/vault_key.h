// The 32-byte key of an unlocked vault.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace vault {

// Key material derived from the master password. Every copy is its own
// 32 bytes; each is set to zero when it is wiped, assigned over, moved from or
// destroyed, so the key never outlives the object that holds it. Never
// printable.
class VaultKey {
 public:
  static constexpr std::size_t kSize = 32;

  VaultKey() = default;
  explicit VaultKey(std::span<const std::uint8_t, kSize> bytes);
  VaultKey(const VaultKey& other);
  VaultKey(VaultKey&& other) noexcept;
  VaultKey& operator=(const VaultKey& other);
  VaultKey& operator=(VaultKey&& other) noexcept;
  ~VaultKey();

  // Sets every byte to zero.
  void wipe() noexcept;

  std::span<const std::uint8_t, kSize> bytes() const { return bytes_; }
  // Writable storage, for filling the key in place (key derivation) and for
  // tests that check the bytes are gone.
  std::span<std::uint8_t, kSize> storage() { return bytes_; }

 private:
  std::array<std::uint8_t, kSize> bytes_{};
};

}  // namespace vault
