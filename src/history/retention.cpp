/*
 * Deletes old browsing history when auto-clear is on. It reads the flag and the retention days,
 * turns now into a cut-off and its two bounds, and runs one prepared DELETE with them.
 */
#include "history/retention.h"

#include <fmt/format.h>

#include <charconv>
#include <string>

#include "data/settings.h"
#include "history/visit_statements.h"
#include "history/visit_time.h"

namespace history {
namespace {

// A failed read of either setting counts as an absent row.
bool auto_clear_enabled(storage::Database& db) {
  // Both a missing row and a failed read fall back to the flag's when_absent default.
  return data::get_flag(db, data::settings::kHistoryAutoClearEnabled)
      .value_or(data::settings::kHistoryAutoClearEnabled.when_absent);
}

std::int64_t retention_days(storage::Database& db) {
  const auto value = data::get_setting(db, data::settings::kHistoryRetentionDays.key);
  // A failed read, a missing row and a NULL value all give the default before any parsing.
  if (!value || !*value) return kDefaultRetentionDays;
  return parse_retention_days(std::string_view(**value));
}

}  // namespace

std::int64_t parse_retention_days(const std::optional<std::string_view>& value) {
  if (!value || value->empty()) return kDefaultRetentionDays;
  std::string_view digits = *value;
  bool negative = false;
  // The sign is taken off first so the digit check below can be strict. "+30" gives 30; "-5"
  // passes the digit check but is refused further down.
  if (digits.front() == '+' || digits.front() == '-') {
    negative = digits.front() == '-';
    digits.remove_prefix(1);
  }
  // Needed because from_chars alone would read "30 " or "3e2" as a number followed by leftovers.
  // Whitespace, exponents and a lone sign give the default here.
  if (digits.empty() || digits.find_first_not_of("0123456789") != std::string_view::npos) {
    return kDefaultRetentionDays;
  }
  std::int64_t days = 0;
  const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), days);
  // Values beyond INT64_MAX, such as 9223372036854775808, fail with result_out_of_range and give
  // the default.
  if (ec != std::errc() || end != digits.data() + digits.size()) return kDefaultRetentionDays;
  // Zero, including "-0" and "000", gives the default rather than deleting everything.
  if (negative || days <= 0) return kDefaultRetentionDays;
  return days;
}

Result<void> apply_history_retention(storage::Database& db, base::SystemTime now) {
  // With auto-clear off, this returns success without preparing any statement.
  if (!auto_clear_enabled(db)) return {};
  // Before year 0000 SQLite has no datetime, so no row is older.
  const auto cut = retention_cut_off(now, retention_days(db));
  if (!cut) return {};
  const auto bounds = cut_off_bounds(*cut);
  if (!bounds) return {};
  auto stmt = db.prepare(statements::retention_delete());
  if (!stmt) return fail(std::move(stmt).error());
  stmt->bind(1, std::string_view(bounds->cut)).bind(2, std::string_view(bounds->slack_after));
  return stmt->run();
}

}  // namespace history
