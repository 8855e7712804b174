#include "configuration/page_data.h"

#include <charconv>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>

#include "ai_settings/provider_settings.h"
#include "ai_settings/providers.h"
#include "base/text.h"
#include "data/settings.h"
#include "rpc/json.h"
#include "theme/themes.h"


namespace configuration {
namespace {

namespace settings = data::settings;

// A stored text for the page: invalid UTF-8 (which only a hand-edited
// profile can hold) is shown with U+FFFD, since the page is JSON and UTF-8.
std::string page_text(std::string value) {
  return base::is_valid_utf8(value) ? std::move(value) : base::to_utf8_lossy(value);
}

// Decimal with an optional sign, digits only; nullopt otherwise or when the
// number does not fit in 64 bits.
std::optional<std::int64_t> parse_days(std::string_view text) {
  std::string_view digits = text;
  bool negative = false;
  if (!digits.empty() && (digits.front() == '+' || digits.front() == '-')) {
    negative = digits.front() == '-';
    digits.remove_prefix(1);
  }
  if (digits.empty() || digits.front() < '0' || digits.front() > '9') return std::nullopt;
  std::uint64_t magnitude = 0;
  const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), magnitude);
  if (ec != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
  constexpr auto kMax = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
  if (magnitude > kMax + (negative ? 1 : 0)) return std::nullopt;
  if (!negative) return static_cast<std::int64_t>(magnitude);
  // -(2^63) has no positive counterpart; negate in unsigned arithmetic.
  return static_cast<std::int64_t>(~magnitude + 1);
}

// The page data members that never change are built once.
const rpc::Value& theme_list() {
  static const rpc::Value kList = [] {
    rpc::Value list = rpc::Value::array();
    for (const theme::Theme& t : theme::kThemes) list.push_back({{"id", t.id}, {"name", t.name}});
    return list;
  }();
  return kList;
}

// aiProvider, aiModel, aiBaseUrl, aiKeySaved, aiReady and aiModels (one
// member per provider) and aiBases (Ollama's address).
void add_ai_members(ai_settings::PageState& ai, rpc::Value& init) {
  rpc::Value ready = rpc::Value::object(), models = rpc::Value::object();
  for (auto& p : ai.providers) {
    ready[std::string(p.id)] = p.ready;
    models[std::string(p.id)] = std::move(p.model);
  }
  init["aiProvider"] = std::move(ai.provider);
  init["aiModel"] = std::move(ai.model);
  init["aiBaseUrl"] = std::move(ai.base_url);
  init["aiKeySaved"] = ai.key_saved;
  init["aiReady"] = std::move(ready);
  init["aiModels"] = std::move(models);
  init["aiBases"] = rpc::Value{{"ollama", std::move(ai.ollama_base_url)}};
}

// The Ask AI providers as the page script uses them, in the page's order.
const rpc::Value& provider_list() {
  static const rpc::Value kList = [] {
    rpc::Value list = rpc::Value::array();
    for (const ai_settings::Provider& p : ai_settings::kProviders) {
      list.push_back({{"id", p.id}, {"needsKey", p.needs_key}, {"suggestedModel", p.suggested_model}});
    }
    return list;
  }();
  return kList;
}

// What the page script falls back to for a missing or unusable value, and
// what it sends for an empty field.
const rpc::Value& page_defaults() {
  static const rpc::Value kDefaults{
      {"dohResolver", settings::kDohResolver.when_absent},
      {"historyRetentionDays", *parse_days(settings::kHistoryRetentionDays.when_absent)},
      {"homeUrl", settings::kHomeUrl.when_absent},
      {"ollamaAddress", ai_settings::kOllamaDefaultAddress},
      {"searchEngine", settings::kSearchEngine.when_absent},
      {"tabLayout", settings::kTabLayout.when_absent},
      {"themeId", settings::kTheme.when_absent},
  };
  return kDefaults;
}

class Reader {
 public:
  explicit Reader(storage::Database& db) : db_(db) {}

  // The stored text, or `fallback` when the key is absent.
  std::string text(std::string_view key, std::string_view fallback) {
    auto value = read(key);
    return value ? page_text(std::move(*value)) : std::string(fallback);
  }
  std::string text(const data::TextSetting& setting) { return text(setting.key, setting.when_absent); }
  bool flag(const data::FlagSetting& setting) { return data::read_flag(setting, read(setting.key)); }

  const std::optional<std::string>& error() const { return error_; }

 private:
  std::optional<std::string> read(std::string_view key) {
    if (error_) return std::nullopt;
    auto value = data::get_setting(db_, key);
    if (!value) {
      error_ = std::move(value).error();
      return std::nullopt;
    }
    return std::move(*value);
  }

  storage::Database& db_;
  std::optional<std::string> error_;  // the first failed read; later reads are skipped
};

}  // namespace

Result<rpc::Value> configuration_page_data(storage::Database& db, const PageArgs& args) {
  rpc::Value init = rpc::Value::object();
  Reader stored(db);
  init["themeId"] = stored.text(settings::kTheme);
  if (stored.error()) return fail(*stored.error());
  init["themes"] = theme_list();
  init["aiProviders"] = provider_list();
  init["defaults"] = page_defaults();
  init["homeUrl"] = stored.text(settings::kHomeUrl);
  init["searchEngine"] = stored.text(settings::kSearchEngine);
  init["autoHideChrome"] = stored.flag(settings::kChromeAutoHide);
  init["historyAutoClear"] = stored.flag(kPageHistoryAutoClear);
  init["historyRetentionDays"] =
      parse_days(stored.text(settings::kHistoryRetentionDays.key, "")).value_or(*parse_days(kPageRetentionDays));
  init["tabLayout"] = stored.text(settings::kTabLayout) == "bottom" ? "bottom" : "top";
  init["appLanguage"] = stored.text(settings::kAppLanguage);
  init["dohEnabled"] = stored.flag(settings::kDohEnabled);
  init["dohResolver"] = stored.text(settings::kDohResolver);
  init["dohCustomUrl"] = stored.text(settings::kDohCustomUrl);
  if (stored.error()) return fail(*stored.error());
  auto ai = ai_settings::page_state(db);
  if (!ai) return fail(std::move(ai).error());
  add_ai_members(*ai, init);
  init["dohSupported"] = true;
  init["isDefaultBrowser"] = args.is_default_browser;
  init["statusMessage"] = args.status_message;
  init["statusOk"] = args.status_ok ? rpc::Value(*args.status_ok) : rpc::Value();
  return init;
}

}  // namespace configuration
