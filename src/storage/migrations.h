// The profile schema and the ladder of migration steps that bring any older
// profile to the current version.
#pragma once

#include "base/result.h"

namespace storage {

class Database;

inline constexpr int kSchemaVersion = 11;

// Creates the base tables, seeds a new profile (version row, the "Personal"
// workspace, default settings) and runs every step above the stored version.
// Each statement commits on its own; each step ends by writing its number,
// so a step that failed midway is retried from its start at the next open.
Result<void> migrate(Database& db);

}  // namespace storage
