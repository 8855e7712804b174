// What the configuration page shows: its page data, read from the settings
// and the render arguments.
#pragma once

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

// The page data (members sorted by key): the general settings, the Ask AI
// members, the interface language, the DNS settings, the facts the page
// script needs (aiProviders: id, needsKey and suggestedModel of each
// provider; defaults: what the script falls back to) and, from `args`,
// isDefaultBrowser (a JSON boolean, else false), statusMessage (a string,
// else "") and statusOk (a JSON boolean, else null). Reads `theme` first,
// then brings legacy Ask AI settings up to date (which may write), then the
// rest. A failing read or write fails the whole call.
[[nodiscard]] Result<rpc::Value> configuration_page_data(storage::Database& db, const rpc::Value& args);

}  // namespace configuration
