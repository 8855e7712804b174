/*
 * Keeps Ask AI settings as per-provider rows plus the active provider's copies, all in the
 * settings table. Reads go through own_or_active, which prefers a provider's own non-blank row and
 * falls back to the active copy only while that provider is the active one. The save and remove
 * helpers write per-provider rows first and the active copies after, stopping at the first failing
 * write. The public save and remove wrap them in a storage transaction so a failure commits
 * nothing. page_state runs these readers for the active provider and for each kProviders entry.
 */
#include "ai_settings/provider_settings.h"

#include <fmt/format.h>

#include "ai_settings/providers.h"
#include "ai_settings/save_messages.h"
#include "base/text.h"
#include "data/settings.h"

namespace ai_settings {
namespace {

namespace settings = data::settings;

// The active provider's copies; readers use them only as a fallback while ai_provider names the
// provider asked about.
constexpr std::string_view kProviderKey = settings::kAiProvider.key;
constexpr std::string_view kActiveModelKey = settings::kAiModel.key;
constexpr std::string_view kActiveKeyKey = settings::kAiApiKey.key;
constexpr std::string_view kActiveBaseKey = settings::kAiBaseUrl.key;
// Only the exact text "1" counts as ready; removing a provider that needs no key writes "" here.
constexpr std::string_view kOllamaReadyKey = settings::kAiReadyOllama.key;

// Per-provider key names are the prefix followed by the id, giving names such as ai_model_ollama.
std::string model_key(std::string_view id) { return fmt::format("{}{}", settings::kAiModelPrefix, id); }
std::string api_key_key(std::string_view id) { return fmt::format("{}{}", settings::kAiKeyPrefix, id); }
std::string base_key(std::string_view id) { return fmt::format("{}{}", settings::kAiBasePrefix, id); }

// A value of white space only counts as unset, so a stored " " behaves like an absent row for
// every reader.
bool is_blank(std::string_view text) { return base::trim_unicode_whitespace(text).empty(); }

// A setting's text; "" when it is absent.
Result<std::string> text(storage::Database& db, std::string_view key) {
  // A store error is passed on; an absent row reads as "".
  auto value = data::get_setting(db, key);
  if (!value) return fail(std::move(value).error());
  return value->value_or("");
}

// The per-provider value when it is not blank, else the active copy while
// `id` is the active provider, else "".
Result<std::string> own_or_active(storage::Database& db, std::string_view id, std::string_view own_key,
                                  std::string_view active_key) {
  // Example: ai_model_groq is "  ", ai_provider is "groq" and ai_model is "llama-3" gives
  // "llama-3"; with ai_provider "gemini" it gives "".
  auto own = text(db, own_key);
  // Returns at once both when the own value is non-blank and when reading it failed, since the
  // error travels in `own`.
  if (!own || !is_blank(*own)) return own;
  auto active = text(db, kProviderKey);
  if (!active) return active;
  if (*active != id) return std::string();
  return text(db, active_key);
}

// Runs each write in order; the first failure ends the run.
Result<void> store_all(storage::Database& db,
                       std::initializer_list<std::pair<std::string_view, std::string_view>> writes) {
  // Earlier writes are not undone here; only the caller's transaction can roll them back.
  for (const auto& [key, value] : writes) {
    if (auto ok = data::set_setting(db, key, value); !ok) return ok;
  }
  return {};
}

// A blank model takes the default, and a blank address takes the saved per-provider address, or
// the default when that is blank too.
Result<std::string> save_ollama(storage::Database& db, std::string_view model, std::string_view address,
                                const ReachabilityCheck& reachable) {
  std::string chosen_model(base::trim_unicode_whitespace(model));
  if (chosen_model.empty()) chosen_model = kOllamaDefaultModel;
  std::string chosen_address(base::trim_unicode_whitespace(address));
  if (chosen_address.empty()) {
    auto saved = text(db, base_key("ollama"));
    if (!saved) return saved;
    chosen_address = is_blank(*saved) ? std::string(kOllamaDefaultAddress) : std::move(*saved);
  }
  const std::string own_model = model_key("ollama"), own_base = base_key("ollama");
  // The per-provider rows, the ready flag, ai_provider and ai_model are written before
  // reachability is asked, so an unreachable address is saved all the same.
  if (auto ok = store_all(db, {{own_model, chosen_model},
                               {own_base, chosen_address},
                               {kOllamaReadyKey, "1"},
                               {kProviderKey, "ollama"},
                               {kActiveModelKey, chosen_model}});
      !ok) {
    return fail(std::move(ok).error());
  }
  // `reachable` is called exactly once per save, with the address actually chosen.
  const bool is_reachable = reachable(chosen_address);
  // Clearing ai_api_key keeps a key from an earlier key provider from staying active.
  if (auto ok = store_all(db, {{kActiveBaseKey, chosen_address}, {kActiveKeyKey, ""}}); !ok) {
    return fail(std::move(ok).error());
  }
  if (is_reachable) return save_messages::ready(provider_of("ollama"));
  return std::string(save_messages::kOllamaUnreachable);
}

// The model row is written even when empty, and the key row only when a key was sent; an empty key
// erases the saved one.
Result<std::string> save_key_provider(storage::Database& db, const Provider& provider, std::string_view model,
                                      std::optional<std::string_view> key) {
  const std::string chosen_model(base::trim_unicode_whitespace(model));
  if (auto ok = data::set_setting(db, model_key(provider.id), chosen_model); !ok) return fail(std::move(ok).error());
  if (key) {
    if (auto ok = data::set_setting(db, api_key_key(provider.id), *key); !ok) return fail(std::move(ok).error());
  }
  // Reading the stored key back, instead of using `key`, lets a save without a key reuse the one
  // saved earlier, so switching back needs no new key.
  auto saved_key = text(db, api_key_key(provider.id));
  if (!saved_key) return saved_key;
  // The active address is cleared, as only the keyless path ever sets it.
  if (auto ok = store_all(db, {{kProviderKey, provider.id}, {kActiveModelKey, chosen_model}, {kActiveBaseKey, ""}});
      !ok) {
    return fail(std::move(ok).error());
  }
  const bool has_key = !is_blank(*saved_key);
  // A blank stored key is never copied into the active key; "" is written instead.
  if (auto ok = data::set_setting(db, kActiveKeyKey, has_key ? std::string_view(*saved_key) : ""); !ok) {
    return fail(std::move(ok).error());
  }
  if (!has_key) return std::string(save_messages::kNeedsKey);
  return save_messages::ready(provider);
}

// "off" rewrites only ai_provider and the active key, leaving every model and address row as it
// was; a provider that needs no key goes through save_ollama.
Result<std::string> save_provider(storage::Database& db, std::string_view provider, std::string_view model,
                                  std::string_view address, std::optional<std::string_view> key,
                                  const ReachabilityCheck& reachable) {
  if (provider == kProviderOff) {
    if (auto ok = store_all(db, {{kProviderKey, kProviderOff}, {kActiveKeyKey, ""}}); !ok) {
      return fail(std::move(ok).error());
    }
    return std::string(save_messages::kSaved);
  }
  const Provider* known = find_provider(provider);
  // An unknown provider id writes nothing yet still reports the plain saved message.
  if (known == nullptr) return std::string(save_messages::kSaved);
  if (!known->needs_key) return save_ollama(db, model, address, reachable);
  return save_key_provider(db, *known, model, key);
}

// Rows are set to "" rather than deleted; the active copies are reset only when `known` is the
// active provider.
Result<void> remove_provider(storage::Database& db, const Provider& known) {
  const std::string model = model_key(known.id), key = api_key_key(known.id), base = base_key(known.id);
  if (auto ok = store_all(db, {{key, ""}, {model, ""}, {base, ""}}); !ok) return ok;
  if (!known.needs_key) {
    if (auto ok = data::set_setting(db, kOllamaReadyKey, ""); !ok) return ok;
  }
  auto active = text(db, kProviderKey);
  if (!active) return fail(std::move(active).error());
  // Another provider is active, so its copies are left untouched.
  if (*active != known.id) return {};
  return store_all(db,
                   {{kProviderKey, kProviderOff}, {kActiveKeyKey, ""}, {kActiveModelKey, ""}, {kActiveBaseKey, ""}});
}

}  // namespace

Result<std::string> provider_model(storage::Database& db, std::string_view id) {
  return own_or_active(db, id, model_key(id), kActiveModelKey);
}

Result<std::string> provider_base_url(storage::Database& db, std::string_view id) {
  return own_or_active(db, id, base_key(id), kActiveBaseKey);
}

// An unknown id, which includes "off", is never ready and reads nothing.
Result<bool> provider_is_ready(storage::Database& db, std::string_view id) {
  const Provider* provider = find_provider(id);
  if (provider == nullptr) return false;
  if (provider->needs_key) {
    auto key = own_or_active(db, id, api_key_key(id), kActiveKeyKey);
    if (!key) return fail(std::move(key).error());
    return !is_blank(*key);
  }
  auto ready = text(db, kOllamaReadyKey);
  if (!ready) return fail(std::move(ready).error());
  // Without the flag, a keyless provider is still ready while active if its model or address copy
  // is non-blank.
  if (*ready == "1") return true;
  auto active = text(db, kProviderKey);
  if (!active) return fail(std::move(active).error());
  if (*active != id) return false;
  for (std::string_view key : {kActiveModelKey, kActiveBaseKey}) {
    auto value = text(db, key);
    if (!value) return fail(std::move(value).error());
    if (!is_blank(*value)) return true;
  }
  return false;
}

Result<std::string> save_ai_provider(storage::Database& db, std::string_view provider, std::string_view model,
                                     std::string_view address, std::optional<std::string_view> key,
                                     const ReachabilityCheck& reachable) {
  // The transaction begins before any read, so every write of the save shares it; an early return
  // skips commit, which the header states leaves the settings unchanged.
  auto transaction = storage::Transaction::begin(db);
  if (!transaction) return fail(std::move(transaction).error());
  auto message = save_provider(db, provider, model, address, key, reachable);
  if (!message) return message;
  if (auto ok = transaction->commit(); !ok) return fail(std::move(ok).error());
  return message;
}

Result<std::string> remove_ai_provider(storage::Database& db, std::string_view provider) {
  const Provider* known = find_provider(provider);
  // Checked before the transaction begins, so an unknown id reads and writes nothing.
  if (known == nullptr) return fail(fmt::format("unknown AI provider `{}`", provider));
  auto transaction = storage::Transaction::begin(db);
  if (!transaction) return fail(std::move(transaction).error());
  if (auto ok = remove_provider(db, *known); !ok) return fail(std::move(ok).error());
  if (auto ok = transaction->commit(); !ok) return fail(std::move(ok).error());
  return fmt::format("{} was removed from this device.", known->display_name);
}

// Reads run outside any transaction; the first failing read ends the whole call.
Result<PageState> page_state(storage::Database& db) {
  auto stored = data::get_setting(db, kProviderKey);
  if (!stored) return fail(std::move(stored).error());
  PageState state;
  // Per the header an absent ai_provider counts as "off", which no reader treats as ready.
  state.provider = stored->value_or(std::string(settings::kAiProvider.when_absent));
  auto model = provider_model(db, state.provider);
  if (!model) return fail(std::move(model).error());
  state.model = std::move(*model);
  auto base = provider_base_url(db, state.provider);
  if (!base) return fail(std::move(base).error());
  state.base_url = std::move(*base);
  auto key_saved = provider_is_ready(db, state.provider);
  if (!key_saved) return fail(std::move(key_saved).error());
  state.key_saved = *key_saved;
  for (const Provider& p : kProviders) {
    auto is_ready = provider_is_ready(db, p.id);
    if (!is_ready) return fail(std::move(is_ready).error());
    auto own_model = provider_model(db, p.id);
    if (!own_model) return fail(std::move(own_model).error());
    state.providers.push_back({p.id, *is_ready, std::move(*own_model)});
  }
  // Read even when another provider is active, so the page can show a saved Ollama address.
  auto ollama_base = provider_base_url(db, "ollama");
  if (!ollama_base) return fail(std::move(ollama_base).error());
  state.ollama_base_url = std::move(*ollama_base);
  return state;
}

}  // namespace ai_settings
