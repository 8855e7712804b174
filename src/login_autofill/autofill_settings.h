// The settings that switch autofill and save offers on and off, and the list
// of hosts the user never wants a save offer for. Readers fall back to the
// default on any database failure: a settings problem must not break pages.
#pragma once

#include <string>
#include <string_view>

#include "storage/database.h"

namespace login_autofill {

inline constexpr std::string_view kAutofillEnabledKey = "vault_autofill_enabled";
inline constexpr std::string_view kOfferSaveKey = "vault_offer_save";
inline constexpr std::string_view kSaveHttpLoginsKey = "vault_save_http_logins";
inline constexpr std::string_view kNeverSaveHostsKey = "vault_autofill_never_save_hosts";

// The stored value of `key`, or `fallback` when there is no row or the
// database cannot be read.
std::string autofill_setting(storage::Database& db, std::string_view key, std::string_view fallback);

// autofill_setting read as a word flag: on exactly for "1" or "true" in any
// ASCII letter case (" 1", "yes" and "0" are off).
bool autofill_flag(storage::Database& db, std::string_view key, std::string_view fallback);

}  // namespace login_autofill
