// Summaries written straight to JSON text, for listings of every entry that
// would otherwise be built as a tree and then written.
#pragma once

#include <string>

#include "vault/entry.h"

namespace vault {

// Appends `summary` exactly as to_json(summary) is written: members sorted by
// key, {"field_count":N,"field_labels":[..],"id":..,"site_url":..,
// "title":..,"updated_at":..}. Returns false, leaving `out` unspecified, when
// a text is not valid UTF-8.
bool append_summary_json(std::string& out, const VaultEntrySummary& summary);

}  // namespace vault
