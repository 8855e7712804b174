/*
 * Tests the Ask AI settings against a fresh test profile. The fixture writes and reads raw setting
 * rows, calls save_ai_provider with a reachability check that records each address it is asked
 * about, and rebuilds the page state as the JSON members the configuration page uses. The tests
 * cover an empty profile, the legacy migration step (moving single-provider rows into per-provider
 * keys, repeat runs, and agreement with the blank test), the defaults of the keyless path, keys
 * kept across switches, removal, and that a refused write leaves every row as it was.
 */
#include "ai_settings/provider_settings.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "ai_settings/providers.h"
#include "base/text.h"
#include "data/settings.h"
#include "data/test_profile.h"
#include "rpc/json.h"
#include "storage/migration_steps.h"

namespace ai_settings {
namespace {

class AiSettingsTest : public data::testing::ProfileTest {
 protected:
  // Being a helper, a failing ASSERT_TRUE here leaves only this function, not the calling test.
  void set(std::string_view key, std::string_view value) { ASSERT_TRUE(data::set_setting(db(), key, value)); }
  // The stored value, or "<none>".
  std::string get(std::string_view key) {
    auto v = data::get_setting(db(), key);
    EXPECT_TRUE(v);
    return v && *v ? **v : "<none>";
  }
  std::string save(std::string_view provider, std::string_view model = "", std::string_view address = "",
                   std::optional<std::string_view> key = std::nullopt, bool reachable = false) {
    // Each check appends its address to `checked` and answers with `reachable`.
    auto r = save_ai_provider(db(), provider, model, address, key, [&](std::string_view a) {
      checked.emplace_back(a);
      return reachable;
    });
    EXPECT_TRUE(r) << r.error();
    // A failed save yields "" after the EXPECT has already marked the test failed.
    return r.value_or("");
  }
  // The page state under the page's member names (the configuration page
  // data writes it so).
  rpc::Value page() {
    auto state = page_state(db());
    EXPECT_TRUE(state) << state.error();
    if (!state) return rpc::Value();
    // Only the Ollama address goes into aiBases, matching the one address field PageState has.
    rpc::Value init = {{"aiProvider", state->provider},   {"aiModel", state->model},
                       {"aiBaseUrl", state->base_url},    {"aiKeySaved", state->key_saved},
                       {"aiReady", rpc::Value::object()}, {"aiModels", rpc::Value::object()},
                       {"aiBases", {{"ollama", state->ollama_base_url}}}};
    for (const auto& p : state->providers) {
      init["aiReady"][std::string(p.id)] = p.ready;
      init["aiModels"][std::string(p.id)] = p.model;
    }
    return init;
  }
  // The ladder's step that moves single-provider settings into per-provider
  // keys, run once more on the profile as it stands.
  void migrate_legacy() { sql(std::string(storage::migration_steps::kStep12)); }

  // Recreated with the fixture for each test, so it starts empty every time.
  std::vector<std::string> checked;  // addresses the reachability check was asked about
};

// An empty profile falls back to "off" and every provider reads as unready with no model.
TEST_F(AiSettingsTest, NothingSavedShowsEveryProviderUnready) {
  const rpc::Value init = page();
  EXPECT_EQ(init["aiProvider"], "off");
  EXPECT_EQ(init["aiModel"], "");
  EXPECT_EQ(init["aiBaseUrl"], "");
  EXPECT_EQ(init["aiKeySaved"], false);
  EXPECT_EQ(init["aiBases"], (rpc::Value{{"ollama", ""}}));
  // Six entries, one per kProviders entry.
  ASSERT_EQ(init["aiReady"].size(), 6u);
  for (const auto& [id, ready] : init["aiReady"].items()) EXPECT_EQ(ready, false) << id;
  for (const auto& [id, model] : init["aiModels"].items()) EXPECT_EQ(model, "") << id;
}

// Before migrating, readiness comes from the active copies through the own_or_active fallback.
TEST_F(AiSettingsTest, LegacySingleProviderProfilesMoveIntoPerProviderKeys) {
  set("ai_provider", "openai");
  set("ai_api_key", "sk-legacy");
  set("ai_model", "gpt-4o");
  // Before migrating, the active copies already make OpenAI ready.
  EXPECT_EQ(page()["aiReady"]["openai"], true);
  migrate_legacy();
  EXPECT_EQ(get("ai_key_openai"), "sk-legacy");
  EXPECT_EQ(get("ai_model_openai"), "gpt-4o");
  // A second run changes nothing, even after the active copies change.
  set("ai_api_key", "sk-other");
  // The rerun leaves the per-provider key alone although the active copy now differs, so the step
  // does not overwrite a key that is already there.
  migrate_legacy();
  EXPECT_EQ(get("ai_key_openai"), "sk-legacy");
  const rpc::Value init = page();
  // Ready because ai_provider is still "openai" and the per-provider key is non-blank.
  EXPECT_EQ(init["aiKeySaved"], true);
  EXPECT_EQ(init["aiModel"], "gpt-4o");
  // Only the active provider's values are migrated, so other key providers stay unready.
  EXPECT_EQ(init["aiReady"]["groq"], false);
}

TEST_F(AiSettingsTest, LegacyOllamaProfilesBecomeReady) {
  set("ai_provider", "ollama");
  set("ai_model", "mistral");
  set("ai_base_url", "http://10.0.0.2:11434");
  // The migrated ready flag makes Ollama ready even after another provider becomes active.
  migrate_legacy();
  EXPECT_EQ(get("ai_model_ollama"), "mistral");
  EXPECT_EQ(get("ai_base_ollama"), "http://10.0.0.2:11434");
  EXPECT_EQ(get("ai_ready_ollama"), "1");
  const rpc::Value init = page();
  EXPECT_EQ(init["aiBases"]["ollama"], "http://10.0.0.2:11434");
  EXPECT_EQ(init["aiModels"]["ollama"], "mistral");
}

// Values made only of blank characters are not copied, and no ready flag is created.
TEST_F(AiSettingsTest, BlankLegacyValuesMigrateNothing) {
  set("ai_provider", "ollama");
  set("ai_model", " ");
  migrate_legacy();
  // Absent, not "", so the step wrote no row at all.
  EXPECT_EQ(get("ai_ready_ollama"), "<none>");
  set("ai_provider", "groq");
  set("ai_api_key", "\t");
  migrate_legacy();
  EXPECT_EQ(get("ai_key_groq"), "<none>");
}

// The step names the key providers and the blank characters in SQL; both
// agree with kProviders and with base::trim_unicode_whitespace.
TEST_F(AiSettingsTest, LegacyStepAgreesWithTheProvidersAndTheBlankTest) {
  // Each round clears the Ask AI rows first; a provider that needs no key must get no key row.
  for (const Provider& p : kProviders) {
    SCOPED_TRACE(p.id);
    sql("DELETE FROM settings WHERE key LIKE 'ai%'");
    set("ai_provider", p.id);
    set("ai_api_key", "k");
    migrate_legacy();
    EXPECT_EQ(get("ai_key_" + std::string(p.id)), p.needs_key ? "k" : "<none>");
  }
  // The list mixes characters the trim may treat as blank with near neighbours, so the test
  // compares against trim_unicode_whitespace rather than asserting blankness.
  std::vector<char32_t> chars{0x1680, 0x180E, 0x2028, 0x2029, 0x202F, 0x205F, 0x2060, 0x3000, 0x3001, 0xFEFF};
  // Adds 1 to 0x20 and 0x7F to 0xA1, the ASCII controls and space, the C1 range and the characters
  // right after it.
  for (char32_t c = 1; c <= 0xA1; ++c) {
    if (c <= 0x20 || c >= 0x7F) chars.push_back(c);
  }
  for (char32_t c = 0x2000; c <= 0x200B; ++c) chars.push_back(c);
  for (char32_t c : chars) {
    std::string value;
    base::append_utf8(value, c);
    // Doubling the character checks that a run of it, not only a single one, is judged the same
    // way by the step and by the trim.
    value += value;
    SCOPED_TRACE(static_cast<std::uint32_t>(c));
    sql("DELETE FROM settings WHERE key LIKE 'ai%'");
    set("ai_provider", "groq");
    set("ai_api_key", value);
    migrate_legacy();
    // The key is migrated exactly when the trim leaves something.
    EXPECT_EQ(get("ai_key_groq") == "<none>", base::trim_unicode_whitespace(value).empty());
  }
}

TEST_F(AiSettingsTest, OllamaDefaultsFillWhatWasNotSent) {
  // Nothing sent: the default model and address are filled in, and an unreachable address still
  // saves, only with another message.
  EXPECT_EQ(save("ollama"),
            "Configuration saved, but Orvanta could not reach Ollama. Install or open the Ollama app, or "
            "choose another AI.");
  // The check was asked once, about the default address.
  EXPECT_EQ(checked, std::vector<std::string>{"http://127.0.0.1:11434"});
  for (const auto& [key, want] : std::map<std::string, std::string>{{"ai_model_ollama", "llama3.2"},
                                                                     {"ai_base_ollama", "http://127.0.0.1:11434"},
                                                                     {"ai_ready_ollama", "1"},
                                                                     {"ai_provider", "ollama"},
                                                                     {"ai_model", "llama3.2"},
                                                                     {"ai_base_url", "http://127.0.0.1:11434"},
                                                                     {"ai_api_key", ""}}) {
    EXPECT_EQ(get(key), want) << key;
  }
  // A later save without an address keeps the saved one.
  set("ai_base_ollama", "http://10.1.1.1:9");
  // A blank address reuses the saved per-provider one, the model is trimmed, and the sent key is
  // ignored for this provider.
  EXPECT_EQ(save("ollama", " phi3 ", "", "ignored-key", true), "Configuration saved. Ollama is ready.");
  EXPECT_EQ(checked.back(), "http://10.1.1.1:9");
  EXPECT_EQ(get("ai_model"), "phi3");
  EXPECT_EQ(get("ai_api_key"), "");
  // Absent, so the keyless path never creates a per-provider key row.
  EXPECT_EQ(get("ai_key_ollama"), "<none>");
}

TEST_F(AiSettingsTest, KeyProvidersAreReadyOnlyWithAKey) {
  // Without a key the provider becomes active but the active key stays "".
  EXPECT_EQ(save("groq", "llama-3"), "Configuration saved. This AI still needs an API key.");
  EXPECT_EQ(get("ai_api_key"), "");
  EXPECT_EQ(get("ai_provider"), "groq");
  EXPECT_EQ(save("gemini", "gemini-3.8-flash", "", "AIza-1"), "Configuration saved. Google Gemini is ready.");
  EXPECT_EQ(get("ai_api_key"), "AIza-1");
  EXPECT_EQ(get("ai_model_gemini"), "gemini-3.8-flash");
  EXPECT_TRUE(checked.empty());
  // Switching away and back needs no new key.
  EXPECT_EQ(save("off"), "Configuration saved.");
  EXPECT_EQ(get("ai_api_key"), "");
  EXPECT_EQ(get("ai_key_gemini"), "AIza-1");
  EXPECT_EQ(save("gemini", "gemini-3.8-flash"), "Configuration saved. Google Gemini is ready.");
  EXPECT_EQ(get("ai_api_key"), "AIza-1");
  // An empty key erases the saved one.
  EXPECT_EQ(save("gemini", "", "", ""), "Configuration saved. This AI still needs an API key.");
  EXPECT_EQ(get("ai_key_gemini"), "");
  EXPECT_EQ(get("ai_api_key"), "");
}

TEST_F(AiSettingsTest, RemovingAProviderForgetsItAndTurnsItOff) {
  ASSERT_EQ(save("anthropic", "claude-sonnet-5-5", "", "sk-ant"), "Configuration saved. Claude is ready.");
  ASSERT_EQ(save("ollama", "", "", std::nullopt, true), "Configuration saved. Ollama is ready.");

  auto removed = remove_ai_provider(db(), "anthropic");
  ASSERT_TRUE(removed);
  EXPECT_EQ(*removed, "Claude was removed from this device.");
  EXPECT_EQ(get("ai_key_anthropic"), "");
  // Removing a provider that is not active leaves ai_provider as it was.
  EXPECT_EQ(get("ai_provider"), "ollama");  // not the active one

  removed = remove_ai_provider(db(), "ollama");
  ASSERT_TRUE(removed);
  EXPECT_EQ(*removed, "Ollama was removed from this device.");
  // Removing the active provider sets every row to "" rather than deleting it, and turns Ask AI
  // off.
  for (const char* key : {"ai_ready_ollama", "ai_model_ollama", "ai_base_ollama", "ai_api_key", "ai_model",
                          "ai_base_url"}) {
    EXPECT_EQ(get(key), "") << key;
  }
  EXPECT_EQ(get("ai_provider"), "off");
  EXPECT_EQ(page()["aiReady"]["ollama"], false);

  // "off" is valid for saving but not for removal, and the error quotes the text as sent, even
  // when empty.
  for (const char* bad : {"off", "OpenAI", ""}) {
    auto r = remove_ai_provider(db(), bad);
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error(), std::string("unknown AI provider `") + bad + "`");
  }
}

// Saving and removing commit all their writes or none: when the last write
// (the active address) fails, the earlier ones are undone as well.
TEST_F(AiSettingsTest, AFailingWriteLeavesTheSettingsAsTheyWere) {
  save("gemini", "gemini-x", "", "sk-1");
  // Refuses writes of ai_base_url: saving reaches it after the per-provider rows, ai_provider and
  // ai_model, and removing the active provider after its own rows, ai_provider, the active key and
  // the active model.
  for (std::string_view event : {"INSERT ON settings", "UPDATE ON settings"}) {
    storage::testing::refuse_writes(db(), event, "new.key = 'ai_base_url'");
  }
  // A snapshot of every row, ordered by key, so any leftover write shows as a difference.
  const std::string kAll = "SELECT group_concat(key || '=' || value, ';') FROM (SELECT * FROM settings ORDER BY key)";
  const std::string before = text(kAll);
  auto saved = save_ai_provider(db(), "groq", "m", "", "sk-2", [](std::string_view) { return true; });
  ASSERT_FALSE(saved);
  EXPECT_EQ(saved.error(), "write refused");
  EXPECT_EQ(text(kAll), before);
  auto removed = remove_ai_provider(db(), "gemini");
  ASSERT_FALSE(removed);
  EXPECT_EQ(removed.error(), "write refused");
  EXPECT_EQ(text(kAll), before);
  // The removal's earlier write of the per-provider key was undone as well.
  EXPECT_EQ(get("ai_key_gemini"), "sk-1");
}

}  // namespace
}  // namespace ai_settings
