// Fixed facts the service reports about itself.
#pragma once

#include <string_view>

namespace app {

// The schema number announced in core-ready and core_info. The shell knows
// this number; it is not the profile's migration version.
inline constexpr int kReportedSchema = 7;
inline constexpr std::string_view kServiceVersion = "0.2.0";

}  // namespace app
