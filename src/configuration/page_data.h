// What the configuration page shows: its page data, read from the settings
// and the render arguments.
#pragma once

#include <optional>
#include <string>

#include "base/result.h"
#include "rpc/json_fwd.h"
#include "storage/database.h"

namespace configuration {

// The render arguments the page shows.
struct PageArgs {
  bool is_default_browser = false;
  std::string status_message;
  std::optional<bool> status_ok;  // null on the page when absent
};

// The page data (members sorted by key): the general settings, the Ask AI
// members, the interface language, the DNS settings and, from `args`,
// isDefaultBrowser, statusMessage and statusOk. Only reads; a failing read
// fails the whole call.
[[nodiscard]] Result<rpc::Value> configuration_page_data(storage::Database& db, const PageArgs& args);

}  // namespace configuration
