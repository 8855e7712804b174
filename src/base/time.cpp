/*
 * Formats a system_clock time point as UTC RFC 3339 text. It splits the time into whole days and
 * the time of day, then writes the date, the time and a fraction trimmed to 3, 6 or 9 digits.
 */
#include "base/time.h"

#include <fmt/format.h>

namespace base {

std::string format_rfc3339(SystemTime t) {
  using namespace std::chrono;
  // Unlike a cast, floor keeps t - days non-negative for times before 1970.
  const auto days = floor<std::chrono::days>(t);
  const year_month_day ymd{days};
  const hh_mm_ss hms{floor<nanoseconds>(t - days)};
  std::string out = fmt::format("{:04}-{:02}-{:02}T{:02}:{:02}:{:02}", static_cast<int>(ymd.year()),
                                static_cast<unsigned>(ymd.month()), static_cast<unsigned>(ymd.day()),
                                hms.hours().count(), hms.minutes().count(), hms.seconds().count());
  const long long nanos = hms.subseconds().count();
  // For 120 ms, nanos is 120000000, which divides by 1000000, so .120 is written. 1 ns falls to
  // the last branch as .000000001.
  if (nanos % 1'000'000 == 0) {
    if (nanos != 0) out += fmt::format(".{:03}", nanos / 1'000'000);
  } else if (nanos % 1'000 == 0) {
    out += fmt::format(".{:06}", nanos / 1'000);
  } else {
    out += fmt::format(".{:09}", nanos);
  }
  out += "+00:00";
  return out;
}

std::string now_rfc3339() { return format_rfc3339(std::chrono::system_clock::now()); }

}  // namespace base
