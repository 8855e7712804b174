// Timestamps in the one RFC 3339 form the service writes everywhere.
#pragma once

#include <chrono>
#include <string>

namespace base {

using SystemTime = std::chrono::time_point<std::chrono::system_clock, std::chrono::nanoseconds>;

// `t` in UTC as "YYYY-MM-DDTHH:MM:SS[.fff|.ffffff|.fffffffff]+00:00": the
// fraction is left out when zero, otherwise written with the fewest of 3, 6
// or 9 digits that represent it exactly. Within one year range, text order is
// time order for values written with the same number of digits.
std::string format_rfc3339(SystemTime t);

// The current time, formatted as above.
std::string now_rfc3339();

}  // namespace base
