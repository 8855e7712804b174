// Automatic deletion of history rows older than the retention period.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "base/result.h"
#include "base/time.h"
#include "storage/database.h"

namespace history {

inline constexpr std::int64_t kDefaultRetentionDays = 365;

// The retention period stored as `value`: a signed 64-bit decimal (optional
// "+" or "-", then digits only, no white space) greater than zero; anything
// else, absence included, gives 365.
std::int64_t parse_retention_days(const std::optional<std::string_view>& value);

// Unless `history_auto_clear_enabled` is exactly "0", deletes every visit
// whose time lies before `now` (truncated to whole seconds) minus the
// retention period in days. Rows in forms other than the service's own are
// compared as points in time too. Errors are SQLite's message.
Result<void> apply_history_retention(storage::Database& db, base::SystemTime now);

}  // namespace history
