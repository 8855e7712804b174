// Reading the settings that switch autofill and save offers on and off (the
// catalogue rows data::settings::kVault*). A setting that cannot be read
// takes its default: a settings problem must not break pages.
#pragma once

#include <string>

#include "data/settings.h"
#include "storage/database.h"

namespace login_autofill {

// The stored text of `setting`, or its default when there is no row or the
// database cannot be read.
std::string autofill_setting(storage::Database& db, const data::TextSetting& setting);

// The flag read by its catalogue rule (autofill flags are on exactly for "1"
// or "true" in any ASCII letter case), its default when there is no row or
// the database cannot be read.
bool autofill_flag(storage::Database& db, const data::FlagSetting& setting);

}  // namespace login_autofill
