// The Ask AI settings of the profile: which provider is active, and for each
// provider its model, API key and (Ollama) address, kept in the settings
// table. Every operation runs on the caller's connection, under the caller's
// database lock; a store error ends it and is returned as SQLite's message.
// Saving and removing write in one transaction (a savepoint within the
// caller's, if any), so a failure leaves the settings as they were. No error
// text ever holds an API key.
//
// Keys: `ai_provider` (absent counts as "off"), the active provider's copies
// `ai_model`, `ai_api_key`, `ai_base_url`, and per provider `ai_model_<id>`,
// `ai_key_<id>`, `ai_base_<id>`, plus `ai_ready_ollama`.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"
#include "storage/database.h"

namespace ai_settings {

// The model saved for `id`: `ai_model_<id>` when it is not blank, else the
// active copy `ai_model` when `id` is the active provider, else "".
[[nodiscard]] Result<std::string> provider_model(storage::Database& db, std::string_view id);

// The address saved for `id`, read the same way from `ai_base_<id>` and
// `ai_base_url`.
[[nodiscard]] Result<std::string> provider_base_url(storage::Database& db, std::string_view id);

// Whether `id` can answer: a key provider when a non-blank key is saved for
// it (or, while it is active, in `ai_api_key`); Ollama when `ai_ready_ollama`
// is exactly "1" (or, while it is active, when `ai_model` or `ai_base_url` is
// not blank). False for "off" and every other text.
[[nodiscard]] Result<bool> provider_is_ready(storage::Database& db, std::string_view id);

// Whether a local Ollama program listens at an address.
using ReachabilityCheck = std::function<bool(std::string_view address)>;

// Makes `provider` the active one with the values the configuration page
// sent (already checked by sanitize_ai_field; `model` and `address` are ""
// when not sent, `key` is nullopt when not sent) and returns the status
// message for the page. For Ollama, `reachable` is asked about the address;
// an unreachable Ollama is still saved, with a different message.
[[nodiscard]] Result<std::string> save_ai_provider(storage::Database& db, std::string_view provider,
                                                   std::string_view model, std::string_view address,
                                                   std::optional<std::string_view> key,
                                                   const ReachabilityCheck& reachable);

// Forgets the key, model and address of `provider` and, when it is the active
// one, turns Ask AI off. Returns "<display name> was removed from this
// device.". Fails with "unknown AI provider `<provider>`" for anything but
// the six provider ids, before anything is read or written.
[[nodiscard]] Result<std::string> remove_ai_provider(storage::Database& db, std::string_view provider);

// What the configuration page shows of Ask AI. Never holds a key.
struct PageState {
  struct ProviderState {
    std::string_view id;
    bool ready = false;  // provider_is_ready
    std::string model;   // provider_model
  };
  std::string provider;         // as stored, or "off"
  std::string model;            // provider_model of `provider`
  std::string base_url;         // provider_base_url of `provider`
  bool key_saved = false;       // whether `provider` is ready
  std::vector<ProviderState> providers;  // one per kProviders entry, in its order
  std::string ollama_base_url;  // provider_base_url of Ollama
};

// The Ask AI state of the configuration page.
[[nodiscard]] Result<PageState> page_state(storage::Database& db);

}  // namespace ai_settings
