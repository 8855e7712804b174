// The profile's key-value settings.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "base/result.h"
#include "storage/database.h"

namespace data {

// The stored value, or nothing when the key has no row. Errors are SQLite's
// message.
Result<std::optional<std::string>> get_setting(storage::Database& db, std::string_view key);

// Inserts the key or replaces its value.
Result<void> set_setting(storage::Database& db, std::string_view key, std::string_view value);

// Readings of flag values.
// Off only for exactly "0"; absent reads as `when_absent`.
bool flag_unless_zero(const std::optional<std::string>& value, bool when_absent);
// On only for "1" or "true" in any ASCII letter case.
bool word_flag(std::string_view value);

}  // namespace data
