// Saving and resetting what the configuration page edits.
#pragma once

#include "ai_settings/provider_settings.h"
#include "base/result.h"
#include "rpc/json_fwd.h"
#include "storage/database.h"

namespace configuration {

// Stores the save object the page sends and answers {"saved", "statusMessage",
// "statusOk"}. Members are visited in ascending key order; only the fourteen
// page keys are acted on, each value taken as text (strings as they are,
// booleans "1"/"0", numbers in JSON form; anything else skips the member).
// General settings are stored at once (`tab_layout` as "bottom" or "top");
// the Ask AI members are checked with sanitize_ai_field and then saved
// together through save_ai_provider, which is only run when a provider was
// sent. An unacceptable address stops the save before anything is stored
// (the ai_ keys sort first); an unacceptable API key is not stored and turns
// the answer into a failure, while everything else is saved. All writes
// commit in one transaction: a store error fails the call and leaves the
// settings as they were.
[[nodiscard]] Result<rpc::Json> save_configuration(storage::Database& db, const rpc::Value& args,
                                                   const ai_settings::ReachabilityCheck& reachable);

// Restores the defaults of the general, privacy and history settings (ten
// writes in one transaction; theme, language, DNS and Ask AI settings stay).
// Answers {"reset": true}; a failing write leaves every setting as it was.
[[nodiscard]] Result<rpc::Json> reset_configuration(storage::Database& db);

}  // namespace configuration
