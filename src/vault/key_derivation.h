// Derivation of the vault key from the master password (Argon2).
#pragma once

#include <argon2.h>

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "base/result.h"
#include "vault/vault_key.h"

namespace vault {

// The one parameter set of the vault key: Argon2id version 19, 16384 KiB,
// 2 passes, 1 lane, 32 bytes of output, no secret and no associated data.
inline constexpr argon2_type kKdfType = Argon2_id;
inline constexpr std::uint32_t kKdfVersion = ARGON2_VERSION_13;
inline constexpr std::uint32_t kKdfMemoryKib = 16384;
inline constexpr std::uint32_t kKdfPasses = 2;
inline constexpr std::uint32_t kKdfLanes = 1;
inline constexpr std::size_t kMinSaltSize = 16;

// One Argon2 computation: password and salt bytes in, `out.size()` bytes out.
struct Argon2Params {
  argon2_type type = kKdfType;
  std::uint32_t version = kKdfVersion;
  std::uint32_t memory_kib = kKdfMemoryKib;
  std::uint32_t passes = kKdfPasses;
  std::uint32_t lanes = kKdfLanes;
};

// Runs Argon2 into `out`. The working memory is a fresh anonymous mapping
// (aligned for transparent huge pages where the system offers them),
// excluded from core dumps, wiped and unmapped before returning, so no
// derived block stays in the process. The error is libargon2's message.
Result<void> run_argon2(const Argon2Params& params, std::string_view password, std::string_view salt,
                        std::span<std::uint8_t> out);

// The vault key for `master_password` (its UTF-8 bytes as given) and the
// stored salt text. Errors: "invalid vault salt: " + decoder message,
// "vault salt too short" (under 16 bytes), or libargon2's message.
Result<VaultKey> derive_vault_key(std::string_view master_password, std::string_view salt_b64);

}  // namespace vault
