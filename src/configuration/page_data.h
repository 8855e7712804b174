// What the configuration page shows: its page data, read from the settings
// and the render arguments.
#pragma once

#include "base/result.h"
#include "rpc/json_fwd.h"
#include "storage/database.h"

namespace configuration {

// The page data (members sorted by key): the general settings, the Ask AI
// members, the interface language, the DNS settings and, from `args`,
// isDefaultBrowser (a JSON boolean, else false), statusMessage (a string,
// else "") and statusOk (a JSON boolean, else null). Reads `theme` first,
// then brings legacy Ask AI settings up to date (which may write), then the
// rest. A failing read or write fails the whole call.
[[nodiscard]] Result<rpc::Value> configuration_page_data(storage::Database& db, const rpc::Value& args);

}  // namespace configuration
