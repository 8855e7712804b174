// The profile schema and the ladder of migration steps that bring any older
// profile to the current version.
#pragma once

#include <array>
#include <filesystem>
#include <string_view>
#include <utility>

#include "base/result.h"
#include "storage/database.h"
#include "storage/migration_steps.h"

namespace storage {

// The settings rows a new profile is seeded with, in insertion order.
extern const std::array<std::pair<std::string_view, std::string_view>, 17> kNewProfileSettings;

inline constexpr int kSchemaVersion = migration_steps::kSteps.back().version;

// Creates the base tables, seeds a new profile (version row, the "Personal"
// workspace, default settings) and runs every step above the stored version.
// Each step and the update of the stored version to its number commit in
// one transaction, so a step that failed midway leaves nothing behind and is
// retried from its start at the next open.
Result<void> migrate(Database& db);

// Opens the profile database at `path` (Database::open) and migrates it.
// On failure nothing stays open and the error is SQLite's message.
[[nodiscard]] Result<Database> open_profile(const std::filesystem::path& path);

}  // namespace storage
