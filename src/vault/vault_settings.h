// The vault's own key-value table `vault_settings`: salt, unlock check and
// the legacy password hash.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "base/result.h"
#include "storage/database.h"

namespace vault {

inline constexpr std::string_view kKdfSaltKey = "kdf_salt";
inline constexpr std::string_view kUnlockCheckKey = "unlock_check";
inline constexpr std::string_view kPasswordHashKey = "password_hash";

// The value stored under `key`, or nothing when there is no row. Errors are
// SQLite's message.
Result<std::optional<std::string>> read_vault_setting(storage::Database& db, std::string_view key);

// Inserts `key` or replaces its value.
Result<void> write_vault_setting(storage::Database& db, std::string_view key, std::string_view value);

}  // namespace vault
