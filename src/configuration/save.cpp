#include "configuration/save.h"

#include <array>
#include <optional>
#include <string>

#include "ai_settings/field_check.h"
#include "data/settings.h"

namespace configuration {
namespace {

constexpr std::string_view kSaved = "Configuration saved.";
constexpr std::string_view kBadAddress = "The address was not saved. It must start with http:// or https://.";
constexpr std::string_view kBadKey = "The API key was not saved. Paste it again with no spaces or line breaks.";

// The general settings stored as they are received (tab_layout is coerced).
constexpr std::array<std::string_view, 10> kPlainKeys{
    "theme",          "home_url",      "search_engine", "tab_layout",     "chrome_auto_hide",
    "history_auto_clear_enabled", "history_retention_days", "doh_enabled", "doh_resolver", "doh_custom_url"};

bool is_plain_key(std::string_view key) {
  for (std::string_view k : kPlainKeys) {
    if (k == key) return true;
  }
  return false;
}

// A member's value as stored text; nullopt for null, arrays and objects.
std::optional<std::string> as_text(const rpc::Value& value) {
  if (value.is_string()) return value.get<std::string>();
  if (value.is_boolean()) return std::string(value.get<bool>() ? "1" : "0");
  if (value.is_number()) return value.dump();
  return std::nullopt;
}

// The accepted Ask AI members of one save object.
struct AiFields {
  std::optional<std::string> provider, model, address, key;
  bool key_rejected = false;
};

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
  AiFields ai;
  if (args.is_object()) {
    for (const auto& [key, value] : args.items()) {
      const bool is_ai = key == "ai_provider" || key == "ai_model" || key == "ai_api_key" || key == "ai_base_url";
      if (!is_ai && !is_plain_key(key)) continue;
      std::optional<std::string> text = as_text(value);
      if (!text) continue;
      if (is_ai) {
        std::optional<std::string> accepted = ai_settings::sanitize_ai_field(key, *text);
        if (key == "ai_base_url") {
          if (!accepted) return answer(false, kBadAddress);
          ai.address = std::move(accepted);
        } else if (key == "ai_api_key") {
          if (!accepted) ai.key_rejected = true;
          ai.key = std::move(accepted);
        } else if (key == "ai_model") {
          ai.model = std::move(accepted);
        } else {
          ai.provider = std::move(accepted);
        }
        continue;
      }
      if (key == "tab_layout") *text = *text == "bottom" ? "bottom" : "top";
      if (auto ok = data::set_setting(db, key, *text); !ok) return fail(std::move(ok).error());
    }
  }
  std::string message(kSaved);
  if (ai.provider) {
    const std::optional<std::string_view> key =
        ai.key ? std::optional<std::string_view>(*ai.key) : std::nullopt;
    auto saved = ai_settings::save_ai_provider(db, *ai.provider, ai.model.value_or(""), ai.address.value_or(""),
                                               key, reachable);
    if (!saved) return fail(std::move(saved).error());
    message = std::move(*saved);
  }
  if (ai.key_rejected) return answer(false, kBadKey);
  return answer(true, message);
}

Result<rpc::Json> reset_configuration(storage::Database& db) {
  static constexpr std::array<std::pair<std::string_view, std::string_view>, 10> kDefaults{{
      {"home_url", "orvanta://manifest"},
      {"search_engine", "duckduckgo"},
      {"chrome_auto_hide", "0"},
      {"ad_blocking_enabled", "1"},
      {"tracking_protection_mode", "standard"},
      {"fingerprint_blocking_enabled", "0"},
      {"history_auto_clear_enabled", "0"},
      {"history_retention_days", "90"},
      {"tab_layout", "top"},
      {"ad_block_allowlist", ""},
  }};
  for (const auto& [key, value] : kDefaults) {
    if (auto ok = data::set_setting(db, key, value); !ok) return fail(std::move(ok).error());
  }
  rpc::Json json = rpc::Json::object();
  json["reset"] = true;
  return json;
}

}  // namespace configuration
