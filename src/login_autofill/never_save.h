// The hosts the user never wants a save offer for: the setting
// vault_autofill_never_save_hosts, normalised hosts joined by "," (no spaces).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"
#include "storage/database.h"

namespace login_autofill {

// The stored list, each piece normalised; pieces that do not normalise are
// left out. Empty when the setting is absent or cannot be read.
std::vector<std::string> read_never_save_hosts(storage::Database& db);

// Adds the normalised `host` unless it is listed, and writes the list back
// in normalised form (also when nothing was added). "invalid host" when
// `host` does not normalise; SQLite's message when the write fails.
Result<void> append_never_save_host(storage::Database& db, std::string_view host);

}  // namespace login_autofill
