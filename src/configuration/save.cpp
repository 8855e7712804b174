/*
 * Saves and resets configuration settings, each inside one storage transaction. save_configuration
 * walks the members of a request object. General keys from a fixed list are written as text at
 * once, while the Ask AI members are only collected and checked, then passed together to
 * save_ai_provider when a provider was accepted. Unknown keys, and values that are null, arrays or
 * objects, are skipped. Any storage error returns the failure before commit is reached.
 */
#include "configuration/save.h"

#include <array>
#include <optional>
#include <string>

#include "ai_settings/field_check.h"
#include "ai_settings/save_messages.h"
#include "configuration/page_data.h"
#include "data/settings.h"
#include "rpc/json.h"

namespace configuration {
namespace {

namespace settings = data::settings;

// The general settings stored as they are received (tab_layout is coerced).
constexpr std::array<std::string_view, 10> kPlainKeys{
    settings::kTheme.key,
    settings::kHomeUrl.key,
    settings::kSearchEngine.key,
    settings::kTabLayout.key,
    settings::kChromeAutoHide.key,
    settings::kHistoryAutoClearEnabled.key,
    settings::kHistoryRetentionDays.key,
    settings::kDohEnabled.key,
    settings::kDohResolver.key,
    settings::kDohCustomUrl.key,
};

// Exact, case-sensitive match against kPlainKeys.
bool is_plain_key(std::string_view key) {
  for (std::string_view k : kPlainKeys) {
    if (k == key) return true;
  }
  return false;
}

// A member's value as stored text; nullopt for null, arrays and objects.
std::optional<std::string> as_text(const rpc::Value& value) {
  if (value.is_string()) return value.get<std::string>();
  // Booleans become 1 and 0 and numbers their JSON text, so true is stored as 1 and 30 as 30.
  if (value.is_boolean()) return std::string(value.get<bool>() ? "1" : "0");
  if (value.is_number()) return value.dump();
  return std::nullopt;
}

// The accepted Ask AI members of one save object.
struct AiFields {
  std::optional<std::string> provider, model, address, key;
  // Set when an API key was sent but failed sanitizing. The save still goes ahead and only the
  // answer reports it.
  bool key_rejected = false;
};

// statusOk mirrors saved, so the message is shown as a success exactly when the save succeeded.
rpc::Json answer(bool saved, std::string_view message) {
  rpc::Json json = rpc::Json::object();
  json["saved"] = saved;
  json["statusMessage"] = message;
  json["statusOk"] = saved;
  return json;
}

}  // namespace

Result<rpc::Json> save_configuration(storage::Database& db, const rpc::Value& args,
                                     const ai_settings::ReachabilityCheck& reachable) {
  auto transaction = storage::Transaction::begin(db);
  if (!transaction) return fail(std::move(transaction).error());
  AiFields ai;
  if (args.is_object()) {
    for (const auto& [key, value] : args.items()) {
      // The four Ask AI keys take a separate path from the plain keys.
      const bool is_ai = key == settings::kAiProvider.key || key == settings::kAiModel.key ||
                         key == settings::kAiApiKey.key || key == settings::kAiBaseUrl.key;
      if (!is_ai && !is_plain_key(key)) continue;
      std::optional<std::string> text = as_text(value);
      if (!text) continue;
      if (is_ai) {
        std::optional<std::string> accepted = ai_settings::sanitize_ai_field(key, *text);
        if (key == settings::kAiBaseUrl.key) {
          // A rejected address returns at once, before commit, unlike a rejected key.
          if (!accepted) return answer(false, ai_settings::save_messages::kBadAddress);
          ai.address = std::move(accepted);
        } else if (key == settings::kAiApiKey.key) {
          // ai.key is then empty too, so save_ai_provider is given no key.
          if (!accepted) ai.key_rejected = true;
          ai.key = std::move(accepted);
        } else if (key == settings::kAiModel.key) {
          // A rejected model or provider is left unset, and without a provider no Ask AI member is
          // saved.
          ai.model = std::move(accepted);
        } else {
          ai.provider = std::move(accepted);
        }
        continue;
      }
      // Any text other than exactly bottom is stored as top, which matches how the page reads it.
      if (key == settings::kTabLayout.key) *text = *text == "bottom" ? "bottom" : "top";
      if (auto ok = data::set_setting(db, key, *text); !ok) return fail(std::move(ok).error());
    }
  }
  std::string message(ai_settings::save_messages::kSaved);
  // Model and address default to empty text when they were not sent, but a missing key is passed
  // as nullopt rather than empty.
  if (ai.provider) {
    const std::optional<std::string_view> key =
        ai.key ? std::optional<std::string_view>(*ai.key) : std::nullopt;
    auto saved = ai_settings::save_ai_provider(db, *ai.provider, ai.model.value_or(""), ai.address.value_or(""),
                                               key, reachable);
    if (!saved) return fail(std::move(saved).error());
    // The provider save supplies the message shown in place of kSaved.
    message = std::move(*saved);
  }
  if (auto ok = transaction->commit(); !ok) return fail(std::move(ok).error());
  // A rejected key is reported only after the other members have been committed.
  if (ai.key_rejected) return answer(false, ai_settings::save_messages::kBadKey);
  return answer(true, message);
}

Result<rpc::Json> reset_configuration(storage::Database& db) {
  using data::default_of;
  // Only these ten keys are reset, so theme, language, the DNS settings and the Ask AI settings
  // keep their values. Auto-clear and retention use the page's values, so after a reset the page
  // shows what it shows for missing rows.
  static constexpr std::array<data::SettingDefault, 10> kDefaults{{
      default_of(settings::kHomeUrl),
      default_of(settings::kSearchEngine),
      default_of(settings::kChromeAutoHide),
      default_of(settings::kAdBlockingEnabled),
      default_of(settings::kTrackingProtectionMode),
      default_of(settings::kFingerprintBlockingEnabled),
      default_of(kPageHistoryAutoClear),
      {settings::kHistoryRetentionDays.key, kPageRetentionDays},
      default_of(settings::kTabLayout),
      default_of(settings::kAdBlockAllowlist),
  }};
  auto transaction = storage::Transaction::begin(db);
  if (!transaction) return fail(std::move(transaction).error());
  // Any failed write returns before commit is reached.
  for (const auto& [key, value] : kDefaults) {
    if (auto ok = data::set_setting(db, key, value); !ok) return fail(std::move(ok).error());
  }
  if (auto ok = transaction->commit(); !ok) return fail(std::move(ok).error());
  rpc::Json json = rpc::Json::object();
  json["reset"] = true;
  return json;
}

}  // namespace configuration
