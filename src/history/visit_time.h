// Comparing stored visit times with a cut-off instant through the index on
// `visited_at`.
//
// The service writes every `visited_at` as "YYYY-MM-DDTHH:MM:SS[.f...]+00:00"
// (base::format_rfc3339); in that form text order is time order, so a range
// of the index is a range of time. Rows written by other programs may hold
// other forms SQLite can read as a time ("YYYY-MM-DD HH:MM:SS", "...Z",
// "...+05:30", "...-08:00", a date alone). Such a row's text sorts away from
// its instant by at most the largest offset SQLite accepts (14:59), plus a
// day boundary for the space and date-only forms. The statements therefore
// compare rows in our own form as text and every other row by SQLite's
// `datetime`, and look for the other rows only in the index ranges near the
// cut-off where they can hide, so a call reads the rows near the cut-off
// rather than the whole table. (A bare Julian day number, which SQLite also
// reads as a time, is only recognised where it falls into those ranges.)
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "base/time.h"

namespace history {

// Text bounds around one cut-off instant (whole seconds).
struct CutOffBounds {
  std::string cut;           // the cut-off in the service's own form
  std::string slack_before;  // the cut-off minus 15 hours, same form
  std::string slack_after;   // the cut-off plus 15 hours, same form
  std::string day_before;    // "YYYY-MM-DD" of the cut-off minus 15 hours
  std::string day_before_t;  // day_before + "T": its date-only and space forms end here
};

// Bounds for `cut`; nothing when `cut` lies before 0000-01-01 or after
// 9999-12-30, where SQLite has no datetime either.
std::optional<CutOffBounds> cut_off_bounds(std::chrono::sys_seconds cut);

// SQL condition (on column `visited_at`) that holds for texts in the
// service's own form: the shape above with digits, any number of fraction
// digits, offset "+00:00". For these, text order is time order.
std::string_view own_form_condition();

// The merge window start for a visit at `now`: `now` truncated to whole
// seconds minus 45 seconds (SQLite's datetime('now', '-45 seconds')).
std::chrono::sys_seconds merge_window_start(base::SystemTime now);

// `now` truncated to whole seconds minus `days` days (SQLite's
// datetime('now', '-N days')); nothing when that lies before year 0000.
std::optional<std::chrono::sys_seconds> retention_cut_off(base::SystemTime now, std::int64_t days);

}  // namespace history
