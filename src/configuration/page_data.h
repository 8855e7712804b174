// What the configuration page shows: its page data, read from the settings
// and the render arguments.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "base/result.h"
#include "data/settings.h"
#include "rpc/json_fwd.h"
#include "storage/database.h"

namespace configuration {

// The history settings as the page reads them, which are also what a reset
// stores: auto-clear off when the row is missing, and 90 days for an absent
// or unreadable retention period (history itself reads those as on and 365).
inline constexpr data::FlagSetting kPageHistoryAutoClear =
    data::settings::kHistoryAutoClearEnabled.absent_as(false);
inline constexpr std::string_view kPageRetentionDays = "90";

// The render arguments the page shows.
struct PageArgs {
  bool is_default_browser = false;
  std::string status_message;
  std::optional<bool> status_ok;  // null on the page when absent
};

// The page data (members sorted by key): the general settings, the Ask AI
// members, the interface language, the DNS settings, the facts the page
// script needs (aiProviders: id, needsKey and suggestedModel of each
// provider; defaults: what the script falls back to) and, from `args`,
// isDefaultBrowser, statusMessage and statusOk. Only reads; a failing read
// fails the whole call.
[[nodiscard]] Result<rpc::Value> configuration_page_data(storage::Database& db, const PageArgs& args);

}  // namespace configuration
