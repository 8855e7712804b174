// The profile's key-value settings: the two store primitives, and the
// catalogue of the keys the service reads with what each reader assumes when
// a key has no row.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "base/result.h"
#include "storage/database.h"

namespace data {

// The statement get_setting runs; ?1 the key.
inline constexpr std::string_view kSelectSettingSql = "SELECT value FROM settings WHERE key = ?1";

// The stored value, or nothing when the key has no row. Errors are SQLite's
// message.
Result<std::optional<std::string>> get_setting(storage::Database& db, std::string_view key);

// Inserts the key or replaces its value.
Result<void> set_setting(storage::Database& db, std::string_view key, std::string_view value);

// How a stored text reads as on or off. Flags are written as "1" and "0".
enum class FlagRule {
  kOffOnlyForZero,  // every text but exactly "0" is on ("", "false" and "no" too)
  kOnlyOne,         // exactly "1" is on, every other text is off
  kOneOrTrue,       // "1", or "true" in any ASCII letter case, is on
};

// A flag setting: its key, how its text reads, and what a missing row means.
struct FlagSetting {
  std::string_view key;
  FlagRule rule;
  bool when_absent;

  // The same key read by a reader that assumes otherwise for a missing row.
  constexpr FlagSetting absent_as(bool on) const { return {key, rule, on}; }
};

// A text setting: its key and the text a missing row stands for.
struct TextSetting {
  std::string_view key;
  std::string_view when_absent;
};

// Whether `text` is on under `rule`.
bool flag_is_on(FlagRule rule, std::string_view text);
// The reading of a stored value (nothing when the key has no row).
bool read_flag(const FlagSetting& setting, const std::optional<std::string>& stored);
// The text a flag is stored as.
constexpr std::string_view flag_text(bool on) { return on ? "1" : "0"; }

// Reads the setting; errors are SQLite's message.
Result<bool> get_flag(storage::Database& db, const FlagSetting& setting);
Result<std::string> get_text(storage::Database& db, const TextSetting& setting);
Result<void> set_flag(storage::Database& db, const FlagSetting& setting, bool on);

// The catalogue: one row per key the service reads, with the reading its
// main reader uses. A reader that assumes something else for a missing row
// says so where it reads (`kHistoryAutoClearEnabled.absent_as(false)`).
// Keys the service only stores for the shell have no row.
namespace settings {

inline constexpr TextSetting kHomeUrl{"home_url", "orvanta://manifest"};
inline constexpr TextSetting kSearchEngine{"search_engine", "duckduckgo"};
inline constexpr TextSetting kTheme{"theme", "orvanta-park"};
// Anything but exactly "bottom" reads as "top".
inline constexpr TextSetting kTabLayout{"tab_layout", "top"};
inline constexpr TextSetting kAppLanguage{"app_language", "en"};

inline constexpr FlagSetting kAdBlockingEnabled{"ad_blocking_enabled", FlagRule::kOffOnlyForZero, true};
inline constexpr TextSetting kTrackingProtectionMode{"tracking_protection_mode", "standard"};
inline constexpr FlagSetting kFingerprintBlockingEnabled{"fingerprint_blocking_enabled", FlagRule::kOffOnlyForZero,
                                                         false};
inline constexpr FlagSetting kForgetOnQuit{"forget_on_quit", FlagRule::kOffOnlyForZero, false};
// Recording a visit reads it strictly; the privacy page reads it with
// `kOffOnlyForZero`, absent off.
inline constexpr FlagSetting kPrivateMode{"private_mode", FlagRule::kOnlyOne, false};
// The list format belongs to the allowlist (data/allowlist.h).
inline constexpr TextSetting kAdBlockAllowlist{"ad_block_allowlist", ""};

// A positive whole number of days; history reads anything else as 365.
inline constexpr TextSetting kHistoryRetentionDays{"history_retention_days", "365"};
inline constexpr FlagSetting kHistoryAutoClearEnabled{"history_auto_clear_enabled", FlagRule::kOffOnlyForZero, true};

// The configuration page's own settings. `doh_enabled` is absent until the
// user changes it, and absent reads as on.
inline constexpr FlagSetting kChromeAutoHide{"chrome_auto_hide", FlagRule::kOffOnlyForZero, false};
inline constexpr FlagSetting kDohEnabled{"doh_enabled", FlagRule::kOffOnlyForZero, true};
inline constexpr TextSetting kDohResolver{"doh_resolver", "cloudflare"};
inline constexpr TextSetting kDohCustomUrl{"doh_custom_url", ""};

// Ask AI: the active provider ("off" for none) and its copies of the model,
// API key and address; per provider `ai_model_<id>`, `ai_key_<id>` and
// `ai_base_<id>`, and Ollama's set-up mark (exactly "1" when ready).
inline constexpr TextSetting kAiProvider{"ai_provider", "off"};
inline constexpr TextSetting kAiModel{"ai_model", ""};
inline constexpr TextSetting kAiApiKey{"ai_api_key", ""};
inline constexpr TextSetting kAiBaseUrl{"ai_base_url", ""};
inline constexpr std::string_view kAiModelPrefix = "ai_model_";
inline constexpr std::string_view kAiKeyPrefix = "ai_key_";
inline constexpr std::string_view kAiBasePrefix = "ai_base_";
inline constexpr TextSetting kAiReadyOllama{"ai_ready_ollama", ""};

inline constexpr FlagSetting kVaultAutofillEnabled{"vault_autofill_enabled", FlagRule::kOneOrTrue, true};
inline constexpr FlagSetting kVaultOfferSave{"vault_offer_save", FlagRule::kOneOrTrue, true};
inline constexpr FlagSetting kVaultSaveHttpLogins{"vault_save_http_logins", FlagRule::kOneOrTrue, false};
inline constexpr TextSetting kVaultAutofillNeverSaveHosts{"vault_autofill_never_save_hosts", ""};

// Seeded for the shell, which reads them; the service never does.
inline constexpr TextSetting kMalwareProtectionEnabled{"malware_protection_enabled", "1"};
inline constexpr TextSetting kDownloadScanEnabled{"download_scan_enabled", "0"};
inline constexpr TextSetting kThreatAutoUpdateEnabled{"threat_auto_update_enabled", "1"};

}  // namespace settings

// A key with the text it is stored as by default.
struct SettingDefault {
  std::string_view key;
  std::string_view value;

  bool operator==(const SettingDefault&) const = default;
};

// The stored text of what a setting's reader assumes for a missing row.
constexpr SettingDefault default_of(const TextSetting& s) { return {s.key, s.when_absent}; }
constexpr SettingDefault default_of(const FlagSetting& s) { return {s.key, flag_text(s.when_absent)}; }

// The settings a new profile starts with, in the order they are inserted:
// each at the value its reader assumes when the row is missing. The
// migrations seed their own copy (storage sits below this catalogue), which
// a test keeps equal to this list.
inline constexpr std::array kNewProfileSettings{
    default_of(settings::kHomeUrl),
    default_of(settings::kSearchEngine),
    default_of(settings::kTheme),
    default_of(settings::kTabLayout),
    default_of(settings::kAdBlockingEnabled),
    default_of(settings::kTrackingProtectionMode),
    default_of(settings::kFingerprintBlockingEnabled),
    default_of(settings::kMalwareProtectionEnabled),
    default_of(settings::kDownloadScanEnabled),
    default_of(settings::kThreatAutoUpdateEnabled),
    default_of(settings::kAdBlockAllowlist),
    default_of(settings::kHistoryRetentionDays),
    default_of(settings::kHistoryAutoClearEnabled),
    default_of(settings::kVaultAutofillEnabled),
    default_of(settings::kVaultOfferSave),
    default_of(settings::kVaultSaveHttpLogins),
    default_of(settings::kVaultAutofillNeverSaveHosts),
};
}  // namespace data
