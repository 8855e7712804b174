#include "history/visit_time.h"

#include <fmt/format.h>

#include <chrono>

namespace history {
namespace {

using std::chrono::hours;
using std::chrono::seconds;

// SQLite reads offsets up to 14:59; 15 hours covers every one of them.
constexpr hours kLargestOffset{15};

std::string day_text(std::chrono::sys_seconds t) {
  const std::chrono::year_month_day ymd{std::chrono::floor<std::chrono::days>(t)};
  return fmt::format("{:04}-{:02}-{:02}", static_cast<int>(ymd.year()), static_cast<unsigned>(ymd.month()),
                     static_cast<unsigned>(ymd.day()));
}

// Whole seconds in the service's form (no fraction); also for years that a
// nanosecond time point cannot hold.
std::string own_form_text(std::chrono::sys_seconds t) {
  const auto day = std::chrono::floor<std::chrono::days>(t);
  const std::chrono::hh_mm_ss hms{t - day};
  return fmt::format("{}T{:02}:{:02}:{:02}+00:00", day_text(t), hms.hours().count(), hms.minutes().count(),
                     hms.seconds().count());
}

bool within_sqlite_range(std::chrono::sys_seconds t) {
  using namespace std::chrono;
  static constexpr sys_days kFirst{year{0} / January / 1};
  static constexpr sys_days kLast{year{9999} / December / 30};
  return t >= kFirst + kLargestOffset && t < kLast - kLargestOffset;
}

}  // namespace

std::optional<CutOffBounds> cut_off_bounds(std::chrono::sys_seconds cut) {
  if (!within_sqlite_range(cut)) return std::nullopt;
  CutOffBounds b;
  b.cut = own_form_text(cut);
  b.slack_before = own_form_text(cut - kLargestOffset);
  b.slack_after = own_form_text(cut + kLargestOffset);
  b.day_before = day_text(cut - kLargestOffset);
  b.day_before_t = b.day_before + "T";
  return b;
}

std::string_view own_form_condition() {
  return "(visited_at GLOB "
         "'[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]T[0-9][0-9]:[0-9][0-9]:[0-9][0-9]+00:00'"
         " OR (visited_at GLOB "
         "'[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]T[0-9][0-9]:[0-9][0-9]:[0-9][0-9].[0-9]*+00:00'"
         " AND substr(visited_at, 21, length(visited_at) - 26) NOT GLOB '*[^0-9]*'))";
}

std::chrono::sys_seconds merge_window_start(base::SystemTime now) {
  return std::chrono::floor<seconds>(now) - seconds{45};
}

std::optional<std::chrono::sys_seconds> retention_cut_off(base::SystemTime now, std::int64_t days) {
  // Year 0000 lies about 740,000 days back; beyond that (and before any
  // overflow) SQLite's datetime has no value.
  constexpr std::int64_t kLongestSpan = 1'000'000;
  if (days > kLongestSpan) return std::nullopt;
  const auto cut = std::chrono::floor<seconds>(now) - seconds{days * 86'400};
  if (!within_sqlite_range(cut)) return std::nullopt;
  return cut;
}

}  // namespace history
